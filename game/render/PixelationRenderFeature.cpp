/*
 * Builds the pixelation pass in Create, then points it at the renderer's current colour target and
 * queues it on each AddRenderPasses call. The feature must outlive the queued work, as the
 * renderer gets only a raw pointer.
 */
#include "game/render/PixelationRenderFeature.h"

#include "engine/data/Reflect.h"
#include "engine/render/ScriptableRenderer.h"

NG_TYPE_NAMED(PSX::PixelationRenderFeature, ScriptableRendererFeature, PSX_PixelationRenderFeature, "PixelationRenderFeature") {
    t.Method("Create", &PSX::PixelationRenderFeature::Create);
}

namespace PSX {

void PixelationRenderFeature::Create() {
    pixelationPass = std::make_unique<PixelationPass>(RenderPassEvent::BeforeRenderingPostProcessing);
}

void PixelationRenderFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) {
    if (!pixelationPass) return;
    pixelationPass->Setup(renderer.cameraColorTarget());
    renderer.EnqueuePass(pixelationPass.get());
}

}  // namespace PSX
