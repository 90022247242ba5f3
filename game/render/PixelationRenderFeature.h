#pragma once
#include <memory>

#include "engine/render/ScriptableRendererFeature.h"
#include "game/render/PixelationPass.h"

namespace PSX {

// Queues the pixelation pass on every camera, just before the pipeline's own post-processing.
class PixelationRenderFeature : public ScriptableRendererFeature {
public:
    void Create() override;
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) override;

    std::unique_ptr<PixelationPass> pixelationPass;
};

}  // namespace PSX
