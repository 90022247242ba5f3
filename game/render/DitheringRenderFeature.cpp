/*
 * Creates the dithering pass and queues it with the renderer's current colour target.
 */
#include "game/render/DitheringRenderFeature.h"

#include "engine/data/Reflect.h"
#include "engine/render/ScriptableRenderer.h"

NG_TYPE_NAMED(PSX::DitheringRenderFeature, ScriptableRendererFeature, PSX_DitheringRenderFeature, "DitheringRenderFeature") {
    t.Method("Create", &PSX::DitheringRenderFeature::Create);
}

namespace PSX {

void DitheringRenderFeature::Create() {
    // A second Create destroys the earlier pass.
    ditheringPass = std::make_unique<DitheringPass>(RenderPassEvent::BeforeRenderingPostProcessing);
}

void DitheringRenderFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) {
    if (!ditheringPass) return;
    ditheringPass->Setup(renderer.cameraColorTarget());
    // The renderer gets a raw pointer while the feature keeps ownership, so the pass must stay
    // alive until it has run.
    renderer.EnqueuePass(ditheringPass.get());
}

}  // namespace PSX
