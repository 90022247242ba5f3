/*
 * Applies the dithering shader to the camera's colour target. The constructor builds the material,
 * Setup stores the target, and Execute fetches the settings and has Render record the commands,
 * which it then submits. Render relies on Execute's checks for a material and settings.
 */
#include "game/render/DitheringPass.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/CommandBufferPool.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/VolumeManager.h"

namespace PSX {

const std::string DitheringPass::shaderPath = "PostEffect/Dithering";
const std::string DitheringPass::k_RenderTag = "Render Dithering Effects";
const int DitheringPass::MainTexId = Shader::PropertyToID("_MainTex");
const int DitheringPass::TempTargetId = Shader::PropertyToID("_TempTargetDithering");
// This name and the three below have to match the shader's properties, or the values won't reach
// it.
const int DitheringPass::PatternIndexId = Shader::PropertyToID("_PatternIndex");
const int DitheringPass::DitherThresholdId = Shader::PropertyToID("_DitherThreshold");
const int DitheringPass::DitherStrengthId = Shader::PropertyToID("_DitherStrength");
const int DitheringPass::DitherScaleId = Shader::PropertyToID("_DitherScale");

DitheringPass::DitheringPass(RenderPassEvent evt) {
    renderPassEvent = evt;
    Shader* shader = Shader::Find(shaderPath);
    // Without the shader the material stays null, and Execute then logs an error and draws
    // nothing.
    if (!shader) {
        Debug::LogError("Shader not found.");
        return;
    }
    ditheringMaterial = std::make_shared<Material>(shader);
}

void DitheringPass::Setup(const RenderTargetIdentifier& target) { currentTarget = target; }

void DitheringPass::Execute(ScriptableRenderContext& context, RenderingData& renderingData) {
    if (!ditheringMaterial) {
        Debug::LogError("Material not created.");
        return;
    }
    if (!renderingData.cameraData.postProcessEnabled) return;
    // Fetched again on each call, from the volume stack and not from the profile the controller
    // writes to.
    dithering = VolumeManager::instance().stack().GetComponent<Dithering>();
    if (!dithering) return;
    CommandBuffer* cmd = CommandBufferPool::Get(k_RenderTag);
    Render(cmd, renderingData);
    context.ExecuteCommandBuffer(cmd);
    // Released only after the context has taken the commands, since the pool may hand the buffer
    // out again.
    CommandBufferPool::Release(cmd);
}

void DitheringPass::Render(CommandBuffer* cmd, RenderingData& renderingData) {
    Camera* camera = renderingData.cameraData.camera;
    int w = camera->scaledPixelWidth();
    int h = camera->scaledPixelHeight();
    // Or-ed in, so modes already requested stay set.
    camera->depthTextureMode |= DepthTextureMode::Depth;
    ditheringMaterial->SetInt(PatternIndexId, dithering->patternIndex.value);
    ditheringMaterial->SetFloat(DitherThresholdId, dithering->ditherThreshold.value);
    ditheringMaterial->SetFloat(DitherStrengthId, dithering->ditherStrength.value);
    ditheringMaterial->SetFloat(DitherScaleId, dithering->ditherScale.value);
    cmd->SetGlobalTexture(MainTexId, currentTarget);
    cmd->GetTemporaryRT(TempTargetId, w, h, 0, FilterMode::Point, RenderTextureFormat::Default);
    // The image goes out to a temporary copy and comes back through shader pass 0, because a
    // shader can't reliably sample the target it is drawing into.
    cmd->Blit(currentTarget, TempTargetId);
    cmd->Blit(TempTargetId, currentTarget, ditheringMaterial.get(), 0);
}

}  // namespace PSX
