/*
 * Declares a render pass that is built once and reused: the material lasts as long as the pass,
 * while the target and the settings pointer are refreshed for each run.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/RenderTargetIdentifier.h"
#include "engine/render/ScriptableRenderPass.h"
#include "game/render/Pixelation.h"

class CommandBuffer;

namespace PSX {

// Draws the camera's image back through the pixelation shader.
class PixelationPass : public ScriptableRenderPass {
public:
    explicit PixelationPass(RenderPassEvent evt);

    // Must be called before Execute in each frame, since the target is stored here and not passed
    // to Execute.
    void Setup(const RenderTargetIdentifier& target);
    void Execute(ScriptableRenderContext& context, RenderingData& renderingData) override;

    static const std::string shaderPath;
    static const std::string k_RenderTag;
    static const int MainTexId;
    static const int TempTargetId;
    static const int WidthPixelationId;
    static const int HeightPixelationId;
    static const int ColorPrecisionId;

    const std::shared_ptr<Material>& material() const { return pixelationMaterial; }

private:
    void Render(CommandBuffer* cmd, RenderingData& renderingData);

    // Not owned; set by Execute just before Render uses it.
    Pixelation* pixelation = nullptr;
    std::shared_ptr<Material> pixelationMaterial;
    RenderTargetIdentifier currentTarget;
};

}  // namespace PSX
