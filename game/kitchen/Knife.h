#pragma once
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class AudioObject;
class Transform;

// The kitchen knife: thrown with force it flies point first, cuts every grab object its point
// touches, sticks in walls and counters, and makes a customer who has not ordered react.
class Knife : public GrabObject {
public:
    Ref<Transform> knifePoint;
    // Played when the knife sticks.
    Ref<AudioObject> knifeAudio;

    void Equip(Transform* parentTransform, bool resetRot) override;
    void Throw(bool addForce, bool addTorque) override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Named delayed calls.
    void Rotate();
    void FixKnife();
    void CheckForCutObjects();

    bool flying() const { return canStab; }
    bool isStabbed() const { return stabbed; }

private:
    bool canStab = false;
    bool stabbed = false;
    bool addForceLast = false;
};
