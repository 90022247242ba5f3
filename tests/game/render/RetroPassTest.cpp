/*
 * Checks what the three retro effects record for a camera frame by inspecting command lists, with
 * no pixels drawn. A test fills a volume profile and calls RunFrame, which blends the volumes,
 * lets the features queue their passes and executes those against a context that hands each list
 * back. The names of the lists show which effects ran, the last list shows the exact commands, and
 * the pass materials show the blended values. Logged errors are collected by a listener that lives
 * as long as the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderContext.h"
#include "engine/render/ScriptableRenderPass.h"
#include "engine/render/ScriptableRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Volume.h"
#include "engine/render/VolumeManager.h"
#include "engine/scene/World.h"
#include "game/render/DitheringRenderFeature.h"
#include "game/render/FogRenderFeature.h"
#include "game/render/PixelationRenderFeature.h"
#include "tests/support/EngineScope.h"

namespace {

// Runs the pipeline's part of a camera frame without a GPU: the features queue their passes and
// the passes record their command lists into a context that keeps them.
class RetroPasses : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        // With the render scale of 0.5 this screen gives the passes a 160 by 100 target.
        Camera::SetScreenSize(320, 200);
        RenderPipelineSettings::active().SetRenderScale(0.5f);
        SceneObject* o = World::Get().CreateObject("Camera");
        camera = o->AddComponent<Camera>();
        listener_ = Debug::AddListener([this](const std::string& m, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
        });
        // Passes are queued in the order of this list, and tests pick features by index: 0 fog, 1
        // dithering, 2 pixelation.
        features.push_back(std::make_unique<PSX::FogRenderFeature>());
        features.push_back(std::make_unique<PSX::DitheringRenderFeature>());
        features.push_back(std::make_unique<PSX::PixelationRenderFeature>());
    }
    void TearDown() override {
        // The listener captures this fixture, so leaving it registered would let a later log call
        // reach a destroyed object.
        Debug::RemoveListener(listener_);
    }

    // The caller adds effects to the returned profile after the volume already holds it; both
    // share the one object, so the additions count in the next frame.
    std::shared_ptr<VolumeProfile> GlobalVolume(float weight = 1) {
        auto profile = std::make_shared<VolumeProfile>();
        auto* v = World::Get().CreateObject("Volume")->AddComponent<Volume>();
        v->sharedProfile = profile;
        v->weight = weight;
        return profile;
    }

    // One camera frame; returns the names of the command lists run, and keeps the last list.
    std::vector<std::string> RunFrame(bool post = true) {
        // Create runs once for each feature, in the first frame; a test that has called it itself
        // sets created_ to keep this loop from repeating it.
        for (auto& f : features)
            if (!created_) f->Create();
        created_ = true;
        VolumeManager::instance().Update(camera->transform().position(), -1);
        RenderingData rd;
        rd.cameraData.camera = camera;
        rd.cameraData.pixelWidth = camera->scaledPixelWidth();
        rd.cameraData.pixelHeight = camera->scaledPixelHeight();
        rd.cameraData.postProcessEnabled = post;
        ScriptableRenderer renderer;
        for (auto& f : features) f->AddRenderPasses(renderer, rd);
        // The sink copies each list over the previous one, so last ends up with the list of the
        // final pass that ran one.
        ScriptableRenderContext ctx([this](const CommandBuffer& c) { last = c; });
        for (ScriptableRenderPass* p : renderer.queuedPasses()) {
            EXPECT_EQ(p->renderPassEvent, RenderPassEvent::BeforeRenderingPostProcessing);
            p->Execute(ctx, rd);
        }
        return ctx.executed();
    }

    Camera* camera = nullptr;
    std::vector<std::unique_ptr<ScriptableRendererFeature>> features;
    std::vector<std::string> errors;
    CommandBuffer last;
    bool created_ = false;
    int listener_ = 0;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(RetroPasses, EachEffectInTheStackRunsItsCommandListInFeatureOrder) {
    auto profile = GlobalVolume();
    // The effects are added in a different order from the features, so the expected order cannot
    // come from the profile.
    profile->Add<PSX::Dithering>();
    profile->Add<PSX::Fog>();
    profile->Add<PSX::Pixelation>();
    EXPECT_EQ(RunFrame(), (Names{"Render Fog Effects", "Render Dithering Effects", "Render Pixelation Effects"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RetroPasses, SwitchingPostProcessingOffForTheCameraRemovesAllThree) {
    auto profile = GlobalVolume();
    profile->Add<PSX::Dithering>();
    profile->Add<PSX::Fog>();
    profile->Add<PSX::Pixelation>();
    EXPECT_TRUE(RunFrame(false).empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RetroPasses, AProfileHoldingOnlyFogRunsOnlyTheFogPass) {
    GlobalVolume()->Add<PSX::Fog>();
    EXPECT_EQ(RunFrame(), (Names{"Render Fog Effects"}));
}

TEST_F(RetroPasses, NoActiveVolumeLeavesTheImageAlone) {
    auto profile = GlobalVolume();
    profile->Add<PSX::Fog>();
    for (Volume* v : Volume::registry()) v->SetEnabled(false);
    EXPECT_TRUE(RunFrame().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RetroPasses, TheMaterialGetsTheBlendedStackValues) {
    // At weight 0.5 an overridden value lands halfway between its default and the override:
    // density (1 + 3) / 2 = 2, each colour channel (1 + 0) / 2 = 0.5, precision (32 + 8) / 2 = 20.
    // Far keeps 100, where blending in 7 would give 53.5.
    auto profile = GlobalVolume(0.5f);
    auto* fog = profile->Add<PSX::Fog>();
    fog->fogDensity.Override(3);
    fog->fogColor.Override(Color(0, 0, 0, 0));
    fog->fogFar.value = 7;  // not overridden: the stack keeps the default
    auto* pix = profile->Add<PSX::Pixelation>();
    pix->colorPrecision.Override(8);
    RunFrame();
    auto* fogFeature = static_cast<PSX::FogRenderFeature*>(features[0].get());
    auto& fm = *fogFeature->fogPass->material();
    EXPECT_FLOAT_EQ(fm.GetFloat("_FogDensity"), 2.0f);
    EXPECT_FLOAT_EQ(fm.GetFloat("_FogFar"), 100.0f);
    EXPECT_EQ(fm.GetColor("_FogColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));
    auto* pixFeature = static_cast<PSX::PixelationRenderFeature*>(features[2].get());
    EXPECT_FLOAT_EQ(pixFeature->pixelationPass->material()->GetFloat("_ColorPrecision"), 20.0f);
    EXPECT_FLOAT_EQ(pixFeature->pixelationPass->material()->GetFloat("_WidthPixelation"), 512.0f);
}

TEST_F(RetroPasses, ThePassCopiesTheImageAsideAtTheScaledSizeAndDrawsItBackThroughItsMaterial) {
    GlobalVolume()->Add<PSX::Pixelation>();
    EXPECT_EQ(camera->depthTextureMode & DepthTextureMode::Depth, 0);
    RunFrame();
    EXPECT_NE(camera->depthTextureMode & DepthTextureMode::Depth, 0);
    const int temp = Shader::PropertyToID("_TempTargetPixelation");
    // These pointers refer into last.commands and stay valid only until the next RunFrame replaces
    // the list.
    const RenderCommand* get = nullptr;
    std::vector<const RenderCommand*> blits;
    for (auto& c : last.commands) {
        if (c.type == RenderCommand::Type::GetTemporaryRT) get = &c;
        if (c.type == RenderCommand::Type::Blit) blits.push_back(&c);
        if (c.type == RenderCommand::Type::SetGlobalTexture) {
            EXPECT_EQ(c.nameId, Shader::PropertyToID("_MainTex"));
            EXPECT_EQ(c.source, RenderTargetIdentifier::CameraTarget());
        }
    }
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->nameId, temp);
    EXPECT_EQ(get->width, int(std::lround(Camera::screenWidth() * 0.5)));
    EXPECT_EQ(get->height, int(std::lround(Camera::screenHeight() * 0.5)));
    EXPECT_EQ(get->depthBits, 0);
    EXPECT_EQ(get->filter, FilterMode::Point);
    // The first blit copies the camera image aside without a material; the second reads that copy
    // and writes through the material, so the shader does not sample the target it draws to.
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0]->source, RenderTargetIdentifier::CameraTarget());
    EXPECT_EQ(blits[0]->dest, RenderTargetIdentifier(temp));
    EXPECT_EQ(blits[0]->material, nullptr);
    EXPECT_EQ(blits[1]->source, RenderTargetIdentifier(temp));
    EXPECT_EQ(blits[1]->dest, RenderTargetIdentifier::CameraTarget());
    auto* feature = static_cast<PSX::PixelationRenderFeature*>(features[2].get());
    EXPECT_EQ(blits[1]->material, feature->pixelationPass->material().get());
    EXPECT_EQ(blits[1]->pass, 0);
    for (auto& c : last.commands) EXPECT_NE(c.type, RenderCommand::Type::ReleaseTemporaryRT);
}

TEST_F(RetroPasses, AMissingShaderIsReportedOnceAndTheMissingMaterialEveryFrame) {
    namespace fs = std::filesystem;
    fs::path empty = fs::temp_directory_path() / ("ng_no_shaders_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    std::string old = Content::Dir();
    Content::SetDir(empty.string());
    // Without this a shader looked up earlier in the process could still come from the cache, and
    // Create would not see the empty directory.
    Shader::ClearLookupCache();
    features.resize(1);  // the fog feature
    features[0]->Create();
    // The content directory is restored next, so a second Create in RunFrame would find the shader
    // and give the pass a material.
    created_ = true;
    Content::SetDir(old);
    // Drops the failed lookup, which later tests in this process could otherwise inherit.
    Shader::ClearLookupCache();
    fs::remove_all(empty);
    EXPECT_EQ(errors, (Names{"Shader not found."}));
    EXPECT_EQ(static_cast<PSX::FogRenderFeature*>(features[0].get())->fogPass->material(), nullptr);

    GlobalVolume()->Add<PSX::Fog>();
    errors.clear();
    EXPECT_TRUE(RunFrame().empty());
    EXPECT_TRUE(RunFrame().empty());
    EXPECT_EQ(errors, (Names{"Material not created.", "Material not created."}));
}
