/*
 * Declares the render pass that DitheringRenderFeature owns and queues; its target comes from
 * Setup, its settings from the volume stack at execution.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/RenderTargetIdentifier.h"
#include "engine/render/ScriptableRenderPass.h"
#include "game/render/Dithering.h"

class CommandBuffer;

namespace PSX {

// Draws the camera's image back through the dithering shader.
class DitheringPass : public ScriptableRenderPass {
public:
    explicit DitheringPass(RenderPassEvent evt);

    // Call before the pass executes: Execute draws into whatever target was stored last.
    void Setup(const RenderTargetIdentifier& target);
    void Execute(ScriptableRenderContext& context, RenderingData& renderingData) override;

    static const std::string shaderPath;
    static const std::string k_RenderTag;
    static const int MainTexId;
    static const int TempTargetId;
    static const int PatternIndexId;
    static const int DitherThresholdId;
    static const int DitherStrengthId;
    static const int DitherScaleId;

    // Null when the shader wasn't found.
    const std::shared_ptr<Material>& material() const { return ditheringMaterial; }

private:
    void Render(CommandBuffer* cmd, RenderingData& renderingData);

    // Not owned; fetched anew by Execute just before Render reads it.
    Dithering* dithering = nullptr;
    std::shared_ptr<Material> ditheringMaterial;
    RenderTargetIdentifier currentTarget;
};

}  // namespace PSX
