#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

enum class LightType { Spot, Directional, Point };

// A light of the diner; switching it (enabled, or its object active) takes effect in the next
// frame drawn. Point and spot lights fade to nothing at `range`; a spot light shines along its
// object's forward within `spotAngle` (the full cone, degrees).
class Light : public Behaviour {
public:
    Light();
    ~Light() override;

    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;

    bool ShouldRender() const;
    static const std::vector<Light*>& registry();

private:
    size_t index_ = 0;
};
