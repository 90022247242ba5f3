/*
 * While the bottle is squeezed, each use step sauces the bun in front of the player, lays spaced
 * marks and then turns the bottle to its pouring pose; starting and stopping come from
 * SqueezeBottle.
 */
#include "game/kitchen/SauceBottle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/data/Reflect.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/PlayerController.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/Marker.h"

NG_TYPE(SauceBottle, SqueezeBottle) {
    t.Field("minTrailDistance", &SauceBottle::minTrailDistance);
    t.Field("trailSize", &SauceBottle::trailSize);
}

namespace {
constexpr int kMustard = 9, kKetchup = 10;
}

void SauceBottle::UseVirtual() {
    GrabObject::UseVirtual();
    if (!startedUsing) return;
    // A pen is heard only while its stroke moves: it fades each frame and each new mark lifts it.
    const bool marker = dynamic_cast<Marker*>(this) != nullptr;
    AudioSource* squeeze = bottleSqueezeSound.get();
    // A pen at 0.20 drops to 0.13 here, and a mark left in the same call lifts it to 0.23.
    if (squeeze) squeeze->volume = marker ? Mathf::Max(0.0f, squeeze->volume - 0.07f) : 0.18f;

    if (PlayerController* player = PlayerController::instance) {
        if (SceneObject* front = player->ShootRay(true)) {
            Bun* bun = front->GetComponent<Bun>();
            if (bun && (bun->grabObjectID == 0 || bun->grabObjectID == 1) && bun->meatType != Bun::MeatType::None) {
                if (grabObjectID == kMustard) bun->AddMustardValue();
                else if (grabObjectID == kKetchup) bun->AddKetchupValue();
            }
        }
        RaycastHit hit = player->shootPoint();
        // Sauce is added on each call, marks only once the aim has moved. With a spacing of 0.02,
        // a hit 0.015 from the last mark is skipped and leaves lastPointPos alone, so slow
        // movement adds up until the next mark.
        if (hit.collider && Vector3::Distance(hit.point, lastPointPos) > minTrailDistance) {
            lastPointPos = hit.point;
            if (LeaveMark(hit, trailSize) && marker && squeeze)
                squeeze->volume = Mathf::Clamp(squeeze->volume + 0.1f, 0.0f, 0.3f);
        }
    }
    TurnToPour();
}
