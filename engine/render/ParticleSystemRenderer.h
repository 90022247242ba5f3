#pragma once
#include "engine/render/Renderer.h"

class ParticleSystem;

// Draws the particles of the ParticleSystem on its object with its first material.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystem* system() const;
    Bounds bounds() const override;
};
