#include "game/kitchen/PancakeMix.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/PlayerController.h"
#include "game/core/KitchenState.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/MarkerController.h"
#include "game/kitchen/Meat.h"

NG_TYPE(PancakeMix, GrabObject) {
    t.Field("sauceParticle", &PancakeMix::sauceParticle);
    t.Field("decal", &PancakeMix::decal);
    t.Field("bottleSqueezeSound", &PancakeMix::bottleSqueezeSound);
    t.Field("offsetPos", &PancakeMix::offsetPos);
    t.Field("goodAngleTest", &PancakeMix::goodAngleTest);
    t.Field("requiredTime", &PancakeMix::requiredTime);
    t.Field("movementThreshold", &PancakeMix::movementThreshold);
    t.Field("pancakeCheckRadius", &PancakeMix::pancakeCheckRadius);
    t.Method("StopUsing", &PancakeMix::StopUsing);
}

namespace {
// The pancake template's place among the game manager's templates.
constexpr size_t kPancakeTemplate = 32;
constexpr float kMarkSpacing = 0.02f;
}  // namespace

Vector3 PancakeMix::AngleLerp(const Vector3& StartAngle, const Vector3& FinishAngle, float t) {
    return Mathf::AngleLerp(StartAngle, FinishAngle, t);
}

void PancakeMix::StartUseVirtual() {
    GrabObject::StartUseVirtual();
    if (sauceParticle) sauceParticle->Play(true);
    SetDragOffset(offsetPos);
    startedUsing = true;
    timeSinceChange = 0;
}

void PancakeMix::UseVirtual() {
    GrabObject::UseVirtual();
    if (!startedUsing) return;
    PlayerController* player = PlayerController::instance;
    if (player) {
        RaycastHit hit = player->shootPoint();
        SceneObject* front = player->ShootRay(false);
        // The grill's pointable part is its cooking surface, a child of the grill itself.
        if (front && front->GetComponentInParent<Grill>()) {
            currentVector = hit.point;
            if (!isOtherPancakeClose(currentVector)) {
                if (Vector3::Distance(currentVector, lastVector) < movementThreshold) {
                    timeSinceChange += Time::deltaTime();
                } else {
                    lastVector = currentVector;
                    timeSinceChange = 0;
                }
                if (timeSinceChange >= requiredTime) {
                    Debug::Log("MAKE PANCAKE!");
                    timeSinceChange = 0;
                    PourPancake(hit.point + Vector3(0, 0.02f, 0));
                }
            }
        }
        if (bottleSqueezeSound) bottleSqueezeSound->volume = 0.18f;
        if (hit.collider && Vector3::Distance(hit.point, lastPointPos) > kMarkSpacing) {
            lastPointPos = hit.point;
            if (decal) {
                // Among the other marks, so that the sponge wipes batter too.
                Transform* holder = MarkerController::instance ? &MarkerController::instance->transform() : nullptr;
                SceneObject* mark = World::Get().Instantiate(*decal, hit.point,
                                                             Quaternion::FromToRotation(Vector3::up, hit.normal), holder);
                mark->SetActive(true);
                mark->transform().SetLocalScale(mark->transform().localScale() / Random::Range(0.9f, 1.7f));
            }
        }
    } else if (bottleSqueezeSound) {
        bottleSqueezeSound->volume = 0.18f;
    }
    if (Rigidbody* rb = getMyRb()) rb->SetAngularVelocity(Vector3::zero);
    transform().SetLocalEulerAngles(
        AngleLerp(transform().localEulerAngles(), goodAngleTest, Mathf::Clamp01(moveSpeed * Time::deltaTime())));
}

void PancakeMix::PourPancake(const Vector3& at) {
    KitchenState* gm = KitchenState::current;
    SceneObject* original = gm && gm->allObjects.size() > kPancakeTemplate ? gm->allObjects[kPancakeTemplate].get() : nullptr;
    if (!original) {
        Debug::LogError("PancakeMix " + gameObject().name + ": no pancake template at allObjects[32]; nothing poured");
        return;
    }
    Transform* holder = gm->currentGrabObjects ? &gm->currentGrabObjects->transform() : nullptr;
    World::Get().Instantiate(*original, at, Quaternion::identity(), holder)->SetActive(true);
}

bool PancakeMix::isOtherPancakeClose(const Vector3& hitPos) const {
    const int mask = PlayerController::instance ? PlayerController::instance->interactableMask : Physics::AllLayers;
    for (Collider* c : Physics::OverlapSphere(hitPos, pancakeCheckRadius, mask))
        if (c && c->gameObject().GetComponentInParent<Pancake>()) return true;
    return false;
}

void PancakeMix::StopUseVirtual() {
    GrabObject::StopUseVirtual();
    if (!startedUsing) return;
    StopUsing();
    if (Rigidbody* rb = getMyRb())
        rb->SetAngularVelocity(Vector3(Random::Range(-randomTorqueValue, randomTorqueValue),
                                       Random::Range(-randomTorqueValue, randomTorqueValue),
                                       Random::Range(-randomTorqueValue, randomTorqueValue)));
}

void PancakeMix::Throw(bool addForce, bool addTorque) {
    GrabObject::Throw(addForce, addTorque);
    StopUsing();
}

void PancakeMix::StopUsing() {
    if (bottleSqueezeSound) bottleSqueezeSound->volume = 0;
    startedUsing = false;
    SetDragOffset(Vector3::zero);
    if (sauceParticle) {
        sauceParticle->Stop(true);
        sauceParticle->Clear(true);
    }
}
