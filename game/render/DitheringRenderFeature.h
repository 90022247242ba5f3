#pragma once
#include <memory>

#include "engine/render/ScriptableRendererFeature.h"
#include "game/render/DitheringPass.h"

namespace PSX {

// Queues the dithering pass on every camera, just before the pipeline's own post-processing.
class DitheringRenderFeature : public ScriptableRendererFeature {
public:
    void Create() override;
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) override;

    std::unique_ptr<DitheringPass> ditheringPass;
};

}  // namespace PSX
