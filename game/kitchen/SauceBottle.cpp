#include "game/kitchen/SauceBottle.h"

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
#include "game/core/PlayerController.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/Marker.h"
#include "game/kitchen/MarkerController.h"

NG_TYPE(SauceBottle, GrabObject) {
    t.Field("sauceParticle", &SauceBottle::sauceParticle);
    t.Field("decal", &SauceBottle::decal);
    t.Field("bottleSqueezeSound", &SauceBottle::bottleSqueezeSound);
    t.Field("offsetPos", &SauceBottle::offsetPos);
    t.Field("goodAngleTest", &SauceBottle::goodAngleTest);
    t.Field("minTrailDistance", &SauceBottle::minTrailDistance);
    t.Field("trailSize", &SauceBottle::trailSize);
    t.Method("StopUsing", &SauceBottle::StopUsing);
}

namespace {
constexpr int kMustard = 9, kKetchup = 10;
}

Vector3 SauceBottle::AngleLerp(const Vector3& StartAngle, const Vector3& FinishAngle, float t) {
    return Mathf::AngleLerp(StartAngle, FinishAngle, t);
}

void SauceBottle::StartUseVirtual() {
    GrabObject::StartUseVirtual();
    if (sauceParticle) sauceParticle->Play(true);
    SetDragOffset(offsetPos);
    startedUsing = true;
}

void SauceBottle::UseVirtual() {
    GrabObject::UseVirtual();
    if (!startedUsing) return;
    // A pen is heard only while its stroke moves: it fades each frame and each new mark lifts it.
    const bool marker = dynamic_cast<Marker*>(this) != nullptr;
    AudioSource* squeeze = bottleSqueezeSound.get();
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
        if (hit.collider && Vector3::Distance(hit.point, lastPointPos) > minTrailDistance) {
            lastPointPos = hit.point;
            if (decal) {
                Transform* holder = MarkerController::instance ? &MarkerController::instance->transform() : nullptr;
                SceneObject* mark = World::Get().Instantiate(
                    *decal, hit.point, Quaternion::FromToRotation(Vector3::up, hit.normal), holder);
                mark->SetActive(true);
                mark->transform().SetLocalScale(mark->transform().localScale() /
                                                Random::Range(trailSize.x, trailSize.y));
                if (marker && squeeze) squeeze->volume = Mathf::Clamp(squeeze->volume + 0.1f, 0.0f, 0.3f);
            }
        }
    }

    if (Rigidbody* rb = getMyRb()) rb->SetAngularVelocity(Vector3::zero);
    transform().SetLocalEulerAngles(
        AngleLerp(transform().localEulerAngles(), goodAngleTest, Mathf::Clamp01(moveSpeed * Time::deltaTime())));
}

void SauceBottle::StopUseVirtual() {
    GrabObject::StopUseVirtual();
    if (!startedUsing) return;
    StopUsing();
    if (Rigidbody* rb = getMyRb())
        rb->SetAngularVelocity(Vector3(Random::Range(-randomTorqueValue, randomTorqueValue),
                                       Random::Range(-randomTorqueValue, randomTorqueValue),
                                       Random::Range(-randomTorqueValue, randomTorqueValue)));
}

void SauceBottle::Throw(bool addForce, bool addTorque) {
    GrabObject::Throw(addForce, addTorque);
    StopUsing();
}

void SauceBottle::StopUsing() {
    if (bottleSqueezeSound) bottleSqueezeSound->volume = 0;
    startedUsing = false;
    SetDragOffset(Vector3::zero);
    if (sauceParticle) {
        sauceParticle->Stop(true);
        sauceParticle->Clear(true);
    }
}
