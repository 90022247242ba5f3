#pragma once
#include <memory>

#include "engine/core/Math.h"

class Material;

// The look of the whole scene: the light that reaches everything, and the sky drawn behind it by
// cameras that clear to the sky. A `SceneLighting` component in the scene sets them.
class RenderSettings {
public:
    static inline Color ambientLight{0.25f, 0.25f, 0.28f, 1.0f};
    static inline std::shared_ptr<Material> skybox;
};
