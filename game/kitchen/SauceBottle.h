#pragma once
#include "engine/core/Math.h"
#include "game/kitchen/SqueezeBottle.h"

// A squeeze bottle: while squeezed it leaves marks where the crosshair points and sauces the
// bun in front of it. Its identifier says which sauce: 9 mustard, 10 ketchup.
class SauceBottle : public SqueezeBottle {
public:
    float minTrailDistance = 0.02f;
    // A new mark's scale is divided by a random factor in [x, y].
    Vector2 trailSize = Vector2(0.9f, 1.7f);

    void UseVirtual() override;
};
