/*
 * Pours batter while the bottle is in use, doing two independent jobs per call of UseVirtual. Over
 * a grill it times how long the aim rests near an anchor point and then calls PourPancake; on
 * whatever the ray hits it leaves spaced marks. StartUseVirtual resets the timer, so resting time
 * does not carry over between squeezes.
 */
#include "game/kitchen/PancakeMix.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/PlayerController.h"
#include "game/core/KitchenState.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/Meat.h"

NG_TYPE(PancakeMix, SqueezeBottle) {
    t.Field("requiredTime", &PancakeMix::requiredTime);
    t.Field("movementThreshold", &PancakeMix::movementThreshold);
    t.Field("pancakeCheckRadius", &PancakeMix::pancakeCheckRadius);
}

namespace {
// The pancake template's place among the game manager's templates.
constexpr size_t kPancakeTemplate = 32;
constexpr float kMarkSpacing = 0.02f;
// A new batter mark's scale is divided by a random factor in this range.
const Vector2 kMarkShrink(0.9f, 1.7f);
}  // namespace

void PancakeMix::StartUseVirtual() {
    SqueezeBottle::StartUseVirtual();
    timeSinceChange = 0;
}

void PancakeMix::UseVirtual() {
    // Goes past SqueezeBottle to GrabObject, so the sound, marks and tilt are handled in this
    // method.
    GrabObject::UseVirtual();
    if (!startedUsing) return;
    PlayerController* player = PlayerController::instance;
    if (player) {
        RaycastHit hit = player->shootPoint();
        SceneObject* front = player->ShootRay(false);
        // The grill's pointable part is its cooking surface, a child of the grill itself.
        if (front && front->GetComponentInParent<Grill>()) {
            currentVector = hit.point;
            // Near another pancake the timer is paused, neither advanced nor reset.
            if (!isOtherPancakeClose(currentVector)) {
                // Distance is measured from the anchor, not from the previous frame. With a
                // threshold of 0.2, a slow drift to 0.15 keeps counting, while reaching 0.25 moves
                // the anchor and starts over.
                if (Vector3::Distance(currentVector, lastVector) < movementThreshold) {
                    timeSinceChange += Time::deltaTime();
                } else {
                    lastVector = currentVector;
                    timeSinceChange = 0;
                }
                if (timeSinceChange >= requiredTime) {
                    Debug::Log("MAKE PANCAKE!");
                    // The next pancake needs a full wait again, and the one just poured blocks
                    // this spot through isOtherPancakeClose.
                    timeSinceChange = 0;
                    PourPancake(hit.point + Vector3(0, 0.02f, 0));
                }
            }
        }
        if (bottleSqueezeSound) bottleSqueezeSound->volume = 0.18f;
        // Spacing by distance rather than time keeps a resting aim from piling up marks.
        if (hit.collider && Vector3::Distance(hit.point, lastPointPos) > kMarkSpacing) {
            lastPointPos = hit.point;
            LeaveMark(hit, kMarkShrink);
        }
    } else if (bottleSqueezeSound) {
        bottleSqueezeSound->volume = 0.18f;
    }
    TurnToPour();
}

void PancakeMix::PourPancake(const Vector3& at) {
    KitchenState* gm = KitchenState::current;
    // Index 32 needs a list of at least 33 entries.
    SceneObject* original = gm && gm->allObjects.size() > kPancakeTemplate ? gm->allObjects[kPancakeTemplate].get() : nullptr;
    if (!original) {
        Debug::LogError("PancakeMix " + gameObject().name + ": no pancake template at allObjects[32]; nothing poured");
        return;
    }
    Transform* holder = gm->currentGrabObjects ? &gm->currentGrabObjects->transform() : nullptr;
    // Activates the copy explicitly, so an inactive template still yields a visible pancake.
    World::Get().Instantiate(*original, at, Quaternion::identity(), holder)->SetActive(true);
}

bool PancakeMix::isOtherPancakeClose(const Vector3& hitPos) const {
    const int mask = PlayerController::instance ? PlayerController::instance->interactableMask : Physics::AllLayers;
    for (Collider* c : Physics::OverlapSphere(hitPos, pancakeCheckRadius, mask))
        if (c && c->gameObject().GetComponentInParent<Pancake>()) return true;
    return false;
}
