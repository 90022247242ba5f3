#pragma once
#include "engine/core/Math.h"
#include "engine/core/RandomStream.h"
#include "game/core/GrabObject.h"

// A rat running about the kitchen floor on its own, turning this way and that, faster when
// something holds it back. A cut kills it.
class Rat : public GrabObject {
public:
    float ratMoveSpeed = 1.5f;
    // Range of the turning speed, degrees per second.
    Vector2 minMaxRotateSpeed = Vector2(40, 160);
    float pingPongSpeed = 5;
    float maxAddRotateWhenWallIsHit = 100;
    // Heading in degrees about the vertical axis; driven by the rat itself.
    float angleRotate = 0;

    void SecondStart() override;
    void Update() override;
    void CutVirtual() override;

    // Repeating named call.
    void PlayRatSound();
    void newAngle();
    float MapValue(float inputValue) const;
    bool isCut() const { return cut; }

    // The kitchen floor the rat never leaves.
    static constexpr float kMinX = -3.53f, kMaxX = 2.19f, kMinZ = -3.45f, kMaxZ = 1.455f;

private:
    float angleToRotateTo = 0;
    float ratRotateSpeed = 0;
    float speedMulti = 0;
    float pingPongValue = 0;
    Vector3 previousPosition;
    Vector3 velocity;
    bool cut = false;
    // Its turns come from a generator of its own, so that a rat on the floor never shifts the
    // draws that time the night's guests and calls.
    RandomStream turns{0};
};
