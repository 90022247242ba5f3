/*
 * Builds the fog pass in Create, then points it at the renderer's current colour target and queues
 * it on each AddRenderPasses call. The feature owns the pass; the renderer gets only a raw
 * pointer.
 */
#include "game/render/FogRenderFeature.h"

#include "engine/data/Reflect.h"
#include "engine/render/ScriptableRenderer.h"

NG_TYPE_NAMED(PSX::FogRenderFeature, ScriptableRendererFeature, PSX_FogRenderFeature, "FogRenderFeature") {
    t.Method("Create", &PSX::FogRenderFeature::Create);
}

namespace PSX {

void FogRenderFeature::Create() {
    fogPass = std::make_unique<FogPass>(RenderPassEvent::BeforeRenderingPostProcessing);
}

void FogRenderFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) {
    if (!fogPass) return;
    fogPass->Setup(renderer.cameraColorTarget());
    renderer.EnqueuePass(fogPass.get());
}

}  // namespace PSX
