#pragma once
#include <memory>

#include "engine/scene/Behaviour.h"

class Material;

// Turns the night sky slowly about the vertical, 4 degrees a second of game time.
class SkyRotator : public Behaviour {
public:
    std::shared_ptr<Material> skyMat;

    void Update() override;
    // Writes the present angle, then advances it by `seconds`; at 360 or more it starts again
    // at 0, the excess dropped.
    float Step(float seconds);
    float angle() const { return rotationFloat; }

    static constexpr float kDegreesPerSecond = 4;

private:
    float rotationFloat = 0;
};
