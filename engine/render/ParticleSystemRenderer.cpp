/*
 * Takes its bounds from the ParticleSystem on the same object, looked up at each call, or a
 * zero-sized box without one.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/data/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(ParticleSystemRenderer, Renderer) {}

ParticleSystem* ParticleSystemRenderer::system() const { return GetComponent<ParticleSystem>(); }

Bounds ParticleSystemRenderer::bounds() const {
    if (auto ps = system()) return ps->bounds();
    return Bounds(transform().position(), Vector3::zero);
}
