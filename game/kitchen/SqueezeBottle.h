#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class AudioSource;
class ParticleSystem;
class SceneObject;
struct RaycastHit;

// What the sauce bottles and the batter bottle share: a stream that plays while squeezed, marks
// left where the crosshair points, the squeeze sound, the pouring pose the bottle turns to while
// squeezed and the spin it is left with when the squeeze ends.
class SqueezeBottle : public GrabObject {
public:
    Ref<ParticleSystem> sauceParticle;
    // Template of one mark.
    Ref<SceneObject> decal;
    Ref<AudioSource> bottleSqueezeSound;
    // Drag offset while squeezing.
    Vector3 offsetPos = Vector3::zero;
    // Local angles the bottle turns to while squeezing.
    Vector3 goodAngleTest = Vector3::zero;

    void StartUseVirtual() override;
    void StopUseVirtual() override;
    void Throw(bool addForce, bool addTorque) override;
    bool hasUseAction() const override { return true; }

    void StopUsing();
    // Per axis the shorter way from StartAngle to FinishAngle, by t in [0, 1].
    static Vector3 AngleLerp(const Vector3& StartAngle, const Vector3& FinishAngle, float t);
    bool squeezing() const { return startedUsing; }

protected:
    // Holds the bottle's spin and turns it a frame's step toward its pouring angles.
    void TurnToPour();
    // A mark where the aim hits, among the scene's other marks, so the sponge wipes it; its
    // scale is divided by a random factor in [shrink.x, shrink.y]. Null without a mark template.
    SceneObject* LeaveMark(const RaycastHit& hit, const Vector2& shrink);

    bool startedUsing = false;
    Vector3 lastPointPos = Vector3::zero;

private:
    float moveSpeed = 15;
    float randomTorqueValue = 4;
};
