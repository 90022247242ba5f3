#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

// Placed once in a scene: its ambient light and sky material become the RenderSettings when it
// is enabled.
class SceneLighting : public Behaviour {
public:
    Color ambientLight{0.25f, 0.25f, 0.28f, 1.0f};
    std::shared_ptr<Material> skybox;

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
    void Apply();
};
