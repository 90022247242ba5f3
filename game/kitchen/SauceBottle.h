#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class AudioSource;
class ParticleSystem;
class SceneObject;

// A squeeze bottle: while squeezed it leaves marks where the crosshair points and sauces the
// bun in front of it. Its identifier says which sauce: 9 mustard, 10 ketchup.
class SauceBottle : public GrabObject {
public:
    Ref<ParticleSystem> sauceParticle;
    // Template of one mark.
    Ref<SceneObject> decal;
    Ref<AudioSource> bottleSqueezeSound;
    // Drag offset while squeezing.
    Vector3 offsetPos = Vector3::zero;
    // Local angles the bottle turns to while squeezing.
    Vector3 goodAngleTest = Vector3::zero;
    float minTrailDistance = 0.02f;
    // A new mark's scale is divided by a random factor in [x, y].
    Vector2 trailSize = Vector2(0.9f, 1.7f);

    void StartUseVirtual() override;
    void UseVirtual() override;
    void StopUseVirtual() override;
    void Throw(bool addForce, bool addTorque) override;
    bool hasUseAction() const override { return true; }

    void StopUsing();
    // Per axis the shorter way from StartAngle to FinishAngle, by t in [0, 1].
    static Vector3 AngleLerp(const Vector3& StartAngle, const Vector3& FinishAngle, float t);

private:
    float moveSpeed = 15;
    float randomTorqueValue = 4;
    bool startedUsing = false;
    Vector3 lastPointPos = Vector3::zero;
};
