/*
 * Pixelates the camera image in two blits around a temporary texture. The constructor makes the
 * material, Setup stores the target for the frame, and Execute fetches the settings and has Render
 * record the commands. Setup must come before Execute, because Render reads and writes
 * currentTarget.
 */
#include "game/render/PixelationPass.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/CommandBufferPool.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/VolumeManager.h"

namespace PSX {

const std::string PixelationPass::shaderPath = "PostEffect/Pixelation";
const std::string PixelationPass::k_RenderTag = "Render Pixelation Effects";
const int PixelationPass::MainTexId = Shader::PropertyToID("_MainTex");
const int PixelationPass::TempTargetId = Shader::PropertyToID("_TempTargetPixelation");
const int PixelationPass::WidthPixelationId = Shader::PropertyToID("_WidthPixelation");
const int PixelationPass::HeightPixelationId = Shader::PropertyToID("_HeightPixelation");
const int PixelationPass::ColorPrecisionId = Shader::PropertyToID("_ColorPrecision");

PixelationPass::PixelationPass(RenderPassEvent evt) {
    renderPassEvent = evt;
    Shader* shader = Shader::Find(shaderPath);
    // Without the shader the material stays null, and Execute then logs an error and draws
    // nothing.
    if (!shader) {
        Debug::LogError("Shader not found.");
        return;
    }
    pixelationMaterial = std::make_shared<Material>(shader);
}

void PixelationPass::Setup(const RenderTargetIdentifier& target) { currentTarget = target; }

void PixelationPass::Execute(ScriptableRenderContext& context, RenderingData& renderingData) {
    if (!pixelationMaterial) {
        Debug::LogError("Material not created.");
        return;
    }
    if (!renderingData.cameraData.postProcessEnabled) return;
    // Fetched again on each run, so Render never works with a pointer from an earlier frame.
    pixelation = VolumeManager::instance().stack().GetComponent<Pixelation>();
    if (!pixelation) return;
    CommandBuffer* cmd = CommandBufferPool::Get(k_RenderTag);
    Render(cmd, renderingData);
    context.ExecuteCommandBuffer(cmd);
    // The buffer goes back to the pool only after the context has been given its commands.
    CommandBufferPool::Release(cmd);
}

void PixelationPass::Render(CommandBuffer* cmd, RenderingData& renderingData) {
    Camera* camera = renderingData.cameraData.camera;
    int w = camera->scaledPixelWidth();
    int h = camera->scaledPixelHeight();
    // Or-ing the flag in keeps the depth modes that were already requested on this camera.
    camera->depthTextureMode |= DepthTextureMode::Depth;
    pixelationMaterial->SetFloat(WidthPixelationId, pixelation->widthPixelation.value);
    pixelationMaterial->SetFloat(HeightPixelationId, pixelation->heightPixelation.value);
    pixelationMaterial->SetFloat(ColorPrecisionId, pixelation->colorPrecision.value);
    cmd->SetGlobalTexture(MainTexId, currentTarget);
    // A shader cannot reliably sample the texture it is drawing into, so the image is first copied
    // here unchanged and then drawn back through the material. Point filtering keeps the copied
    // texels from being blended.
    cmd->GetTemporaryRT(TempTargetId, w, h, 0, FilterMode::Point, RenderTextureFormat::Default);
    cmd->Blit(currentTarget, TempTargetId);
    cmd->Blit(TempTargetId, currentTarget, pixelationMaterial.get(), 0);
}

}  // namespace PSX
