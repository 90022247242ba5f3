#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

// On a camera: the sky that camera draws instead of RenderSettings::skybox.
class Skybox : public Behaviour {
public:
    std::shared_ptr<Material> material;
};
