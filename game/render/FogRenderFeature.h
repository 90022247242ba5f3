#pragma once
#include <memory>

#include "engine/render/ScriptableRendererFeature.h"
#include "game/render/FogPass.h"

namespace PSX {

// Queues the fog pass on every camera, just before the pipeline's own post-processing.
class FogRenderFeature : public ScriptableRendererFeature {
public:
    void Create() override;
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) override;

    std::unique_ptr<FogPass> fogPass;
};

}  // namespace PSX
