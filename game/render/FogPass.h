/*
 * Declares the fog counterpart of DitheringPass: one material built at construction, a target
 * handed over through Setup, and settings fetched at execution.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/RenderTargetIdentifier.h"
#include "engine/render/ScriptableRenderPass.h"
#include "game/render/Fog.h"

class CommandBuffer;

namespace PSX {

// Draws the camera's image back through the fog shader.
class FogPass : public ScriptableRenderPass {
public:
    explicit FogPass(RenderPassEvent evt);

    // Only stores the target; nothing is drawn until Execute.
    void Setup(const RenderTargetIdentifier& target);
    void Execute(ScriptableRenderContext& context, RenderingData& renderingData) override;

    static const std::string shaderPath;
    static const std::string k_RenderTag;
    static const int MainTexId;
    static const int TempTargetId;
    static const int FogDensityId;
    static const int FogDistanceId;
    static const int FogColorId;
    static const int FogNearId;
    static const int FogFarId;
    static const int FogAltScaleId;
    static const int FogThinningId;
    static const int NoiseScaleId;
    static const int NoiseStrengthId;

    const std::shared_ptr<Material>& material() const { return fogMaterial; }

private:
    // Expects fog and fogMaterial to be non-null, which Execute checks before calling.
    void Render(CommandBuffer* cmd, RenderingData& renderingData);

    // Obtained from the volume stack, not owned; refreshed by Execute before each Render.
    Fog* fog = nullptr;
    std::shared_ptr<Material> fogMaterial;
    RenderTargetIdentifier currentTarget;
};

}  // namespace PSX
