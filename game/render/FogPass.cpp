/*
 * Applies the fog shader to the camera's colour image in place. Execute picks up the Fog record
 * from the volume stack, Render copies it into the material and records two blits, and Execute
 * submits them. For anything to be drawn, the constructor must have found the shader and Setup
 * must have supplied the target.
 */
#include "game/render/FogPass.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/CommandBufferPool.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/VolumeManager.h"

namespace PSX {

const std::string FogPass::shaderPath = "PostEffect/Fog";
const std::string FogPass::k_RenderTag = "Render Fog Effects";
const int FogPass::MainTexId = Shader::PropertyToID("_MainTex");
// A name distinct from the dithering pass's keeps the two temporary targets apart.
const int FogPass::TempTargetId = Shader::PropertyToID("_TempTargetFog");
const int FogPass::FogDensityId = Shader::PropertyToID("_FogDensity");
const int FogPass::FogDistanceId = Shader::PropertyToID("_FogDistance");
const int FogPass::FogColorId = Shader::PropertyToID("_FogColor");
const int FogPass::FogNearId = Shader::PropertyToID("_FogNear");
const int FogPass::FogFarId = Shader::PropertyToID("_FogFar");
const int FogPass::FogAltScaleId = Shader::PropertyToID("_FogAltScale");
const int FogPass::FogThinningId = Shader::PropertyToID("_FogThinning");
const int FogPass::NoiseScaleId = Shader::PropertyToID("_NoiseScale");
const int FogPass::NoiseStrengthId = Shader::PropertyToID("_NoiseStrength");

FogPass::FogPass(RenderPassEvent evt) {
    renderPassEvent = evt;
    Shader* shader = Shader::Find(shaderPath);
    // A missing shader doesn't stop construction: the pass exists without a material, and Execute
    // reports that when it runs.
    if (!shader) {
        Debug::LogError("Shader not found.");
        return;
    }
    fogMaterial = std::make_shared<Material>(shader);
}

void FogPass::Setup(const RenderTargetIdentifier& target) { currentTarget = target; }

void FogPass::Execute(ScriptableRenderContext& context, RenderingData& renderingData) {
    if (!fogMaterial) {
        Debug::LogError("Material not created.");
        return;
    }
    // Cameras with post-processing off are skipped before a command buffer is taken from the pool.
    if (!renderingData.cameraData.postProcessEnabled) return;
    fog = VolumeManager::instance().stack().GetComponent<Fog>();
    // The presence of the record alone decides; a density of 0 still costs both blits.
    if (!fog) return;
    CommandBuffer* cmd = CommandBufferPool::Get(k_RenderTag);
    Render(cmd, renderingData);
    context.ExecuteCommandBuffer(cmd);
    CommandBufferPool::Release(cmd);
}

void FogPass::Render(CommandBuffer* cmd, RenderingData& renderingData) {
    Camera* camera = renderingData.cameraData.camera;
    int w = camera->scaledPixelWidth();
    int h = camera->scaledPixelHeight();
    // Adds the depth flag and keeps the other modes the camera already has.
    camera->depthTextureMode |= DepthTextureMode::Depth;
    // These values are set on the material directly, not recorded in cmd, so they have to be in
    // place before Execute submits the buffer.
    fogMaterial->SetFloat(FogDensityId, fog->fogDensity.value);
    fogMaterial->SetFloat(FogDistanceId, fog->fogDistance.value);
    fogMaterial->SetColor(FogColorId, fog->fogColor.value);
    fogMaterial->SetFloat(FogNearId, fog->fogNear.value);
    fogMaterial->SetFloat(FogFarId, fog->fogFar.value);
    fogMaterial->SetFloat(FogAltScaleId, fog->fogAltScale.value);
    fogMaterial->SetFloat(FogThinningId, fog->fogThinning.value);
    fogMaterial->SetFloat(NoiseScaleId, fog->noiseScale.value);
    fogMaterial->SetFloat(NoiseStrengthId, fog->noiseStrength.value);
    cmd->SetGlobalTexture(MainTexId, currentTarget);
    cmd->GetTemporaryRT(TempTargetId, w, h, 0, FilterMode::Point, RenderTextureFormat::Default);
    cmd->Blit(currentTarget, TempTargetId);
    // Drawing back from the copy avoids reading and writing currentTarget in one blit.
    cmd->Blit(TempTargetId, currentTarget, fogMaterial.get(), 0);
}

}  // namespace PSX
