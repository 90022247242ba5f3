#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class AudioSource;
class ParticleSystem;
class SceneObject;

// The batter bottle: squeezed, it trails batter marks where the crosshair points, and an aim
// that rests on one spot of a grill for `requiredTime` pours a pancake there.
class PancakeMix : public GrabObject {
public:
    Ref<ParticleSystem> sauceParticle;
    // Template of one batter mark.
    Ref<SceneObject> decal;
    Ref<AudioSource> bottleSqueezeSound;
    // Drag offset while squeezing.
    Vector3 offsetPos = Vector3::zero;
    // Local angles the bottle turns to while squeezing.
    Vector3 goodAngleTest = Vector3::zero;
    float requiredTime = 1;
    float movementThreshold = 0.2f;
    float pancakeCheckRadius = 0.3f;

    void StartUseVirtual() override;
    void UseVirtual() override;
    void StopUseVirtual() override;
    void Throw(bool addForce, bool addTorque) override;
    bool hasUseAction() const override { return true; }

    bool isOtherPancakeClose(const Vector3& hitPos) const;
    void StopUsing();
    static Vector3 AngleLerp(const Vector3& StartAngle, const Vector3& FinishAngle, float t);
    bool squeezing() const { return startedUsing; }

private:
    void PourPancake(const Vector3& at);

    float moveSpeed = 15;
    float randomTorqueValue = 4;
    bool startedUsing = false;
    Vector3 lastPointPos = Vector3::zero;
    Vector3 currentVector = Vector3::zero;
    Vector3 lastVector = Vector3::zero;
    float timeSinceChange = 0;
};
