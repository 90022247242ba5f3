/*
 * Runs the life of a squeeze: StartUseVirtual sets startedUsing, SauceBottle checks it before
 * pouring, and StopUsing undoes the stream, the sound and the drag offset. Both a normal release
 * and a throw end in StopUsing. TurnToPour and LeaveMark are the steps a subclass calls while the
 * squeeze lasts.
 */
#include "game/kitchen/SqueezeBottle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/kitchen/MarkerController.h"

NG_TYPE(SqueezeBottle, GrabObject) {
    t.Field("sauceParticle", &SqueezeBottle::sauceParticle);
    t.Field("decal", &SqueezeBottle::decal);
    t.Field("bottleSqueezeSound", &SqueezeBottle::bottleSqueezeSound);
    t.Field("offsetPos", &SqueezeBottle::offsetPos);
    t.Field("goodAngleTest", &SqueezeBottle::goodAngleTest);
    t.Method("StopUsing", &SqueezeBottle::StopUsing);
}

Vector3 SqueezeBottle::AngleLerp(const Vector3& StartAngle, const Vector3& FinishAngle, float t) {
    return Mathf::AngleLerp(StartAngle, FinishAngle, t);
}

void SqueezeBottle::StartUseVirtual() {
    GrabObject::StartUseVirtual();
    if (sauceParticle) sauceParticle->Play(true);
    SetDragOffset(offsetPos);
    startedUsing = true;
}

void SqueezeBottle::StopUseVirtual() {
    GrabObject::StopUseVirtual();
    // Tested before StopUsing clears the flag. After a throw it is already false, so a later
    // release doesn't replace the thrown bottle's spin.
    if (!startedUsing) return;
    StopUsing();
    if (Rigidbody* rb = getMyRb())
        rb->SetAngularVelocity(Vector3(Random::Range(-randomTorqueValue, randomTorqueValue),
                                       Random::Range(-randomTorqueValue, randomTorqueValue),
                                       Random::Range(-randomTorqueValue, randomTorqueValue)));
}

void SqueezeBottle::Throw(bool addForce, bool addTorque) {
    GrabObject::Throw(addForce, addTorque);
    StopUsing();
}

void SqueezeBottle::StopUsing() {
    if (bottleSqueezeSound) bottleSqueezeSound->volume = 0;
    startedUsing = false;
    SetDragOffset(Vector3::zero);
    if (sauceParticle) {
        sauceParticle->Stop(true);
        sauceParticle->Clear(true);
    }
}

void SqueezeBottle::TurnToPour() {
    if (Rigidbody* rb = getMyRb()) rb->SetAngularVelocity(Vector3::zero);
    // The step is a share of the remaining angle: at 1/60 s it is 15/60 = 0.25, so 80 degrees off
    // becomes 60. Frames of 1/15 s or longer clamp to 1 and reach the pose at once.
    transform().SetLocalEulerAngles(
        AngleLerp(transform().localEulerAngles(), goodAngleTest, Mathf::Clamp01(moveSpeed * Time::deltaTime())));
}

SceneObject* SqueezeBottle::LeaveMark(const RaycastHit& hit, const Vector2& shrink) {
    if (!decal) return nullptr;
    Transform* holder = MarkerController::instance ? &MarkerController::instance->transform() : nullptr;
    SceneObject* mark = World::Get().Instantiate(*decal, hit.point, Quaternion::FromToRotation(Vector3::up, hit.normal), holder);
    mark->SetActive(true);
    // Larger factors give smaller marks: with SauceBottle's 0.9 to 1.7, a scale of 1 ends between
    // about 1.11 and 0.59. The range must not include zero.
    mark->transform().SetLocalScale(mark->transform().localScale() / Random::Range(shrink.x, shrink.y));
    return mark;
}
