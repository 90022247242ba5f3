#pragma once
#include "engine/core/Math.h"
#include "game/kitchen/SqueezeBottle.h"

// The batter bottle: squeezed, it trails batter marks where the crosshair points, and an aim
// that rests on one spot of a grill for `requiredTime` pours a pancake there.
class PancakeMix : public SqueezeBottle {
public:
    float requiredTime = 1;
    float movementThreshold = 0.2f;
    float pancakeCheckRadius = 0.3f;

    void StartUseVirtual() override;
    void UseVirtual() override;

    bool isOtherPancakeClose(const Vector3& hitPos) const;

private:
    void PourPancake(const Vector3& at);

    Vector3 currentVector = Vector3::zero;
    Vector3 lastVector = Vector3::zero;
    float timeSinceChange = 0;
};
