/*
 * Checks how the dithering, fog and pixelation controllers copy their own fields into the matching
 * records of a volume profile. A test adds records to a profile, hands the shared profile to
 * controllers, steps the world one frame and reads the records back through the pointers it kept.
 * The copy repeats on each step while a controller is enabled, and it changes values but not
 * override flags. Most tests build this in code; the last two go through JSON and so cover the
 * loader as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/SceneBuilder.h"
#include "engine/render/Shader.h"
#include "engine/render/VolumeProfile.h"
#include "engine/scene/World.h"
#include "game/render/DitheringController.h"
#include "game/render/FogController.h"
#include "game/render/PixelationController.h"
#include "tests/support/EngineScope.h"

namespace {

// The controllers with their protected fields in reach of the tests.
struct TestDithering : PSX::DitheringController {
    using DitheringController::ditherScale;
    using DitheringController::ditherStrength;
    using DitheringController::ditherThreshold;
    using DitheringController::isEnabled;
    using DitheringController::patternIndex;
    using DitheringController::volumeProfile;
};
struct TestFog : PSX::FogController {
    using FogController::fogColor;
    using FogController::fogDensity;
    using FogController::fogFar;
    using FogController::isEnabled;
    using FogController::volumeProfile;
};
struct TestPixelation : PSX::PixelationController {
    using PixelationController::colorPrecision;
    using PixelationController::heightPixelation;
    using PixelationController::isEnabled;
    using PixelationController::volumeProfile;
    using PixelationController::widthPixelation;
};

// Anything logged with a type other than LogType::Log lands in problems, so a test that expects
// the list to be empty fails on warnings and errors alike.
class RetroSettings : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        // The callback captures this, so it has to be removed in TearDown; a message logged after
        // the fixture is gone would otherwise reach a dead object.
        listener_ = Debug::AddListener([this](const std::string& m, LogType t) {
            if (t != LogType::Log) problems.push_back(m);
        });
    }
    void TearDown() override {
        Debug::RemoveListener(listener_);
    }
    // Each call creates a new object, so controllers in one test sit on separate objects. Nothing
    // steps the world here, which leaves the caller time to set fields before the first Frame.
    template <class T> T* Add() { return World::Get().CreateObject("Controller")->AddComponent<T>(); }
    void Frame() { World::Get().Step(1.0 / 60.0); }

    std::vector<std::string> problems;
    int listener_ = 0;
};

// An empty parameter list also gives true, so the result means something only together with the
// parameter counts checked in the defaults test.
bool AllOverridesOff(const VolumeComponent& c) {
    for (auto* p : c.parameters())
        if (p->overrideState) return false;
    return true;
}

}  // namespace

TEST_F(RetroSettings, RecordsStartWithTheirDefaultsAndNoOverrides) {
    PSX::Dithering d;
    EXPECT_EQ(d.patternIndex.value, 0);
    EXPECT_EQ(d.ditherThreshold.value, 512);
    EXPECT_EQ(d.ditherStrength.value, 1);
    EXPECT_EQ(d.ditherScale.value, 2);
    // The count equals the number of fields checked above it, here and for the other two records,
    // so a parameter registered later fails the test until its default is added.
    EXPECT_EQ(d.parameters().size(), 4u);
    PSX::Fog f;
    EXPECT_EQ(f.fogDensity.value, 1);
    EXPECT_EQ(f.fogDistance.value, 10);
    EXPECT_EQ(f.fogColor.value, Color(1, 1, 1, 1));
    EXPECT_EQ(f.fogNear.value, 1);
    EXPECT_EQ(f.fogFar.value, 100);
    EXPECT_EQ(f.fogAltScale.value, 10);
    EXPECT_EQ(f.fogThinning.value, 100);
    EXPECT_EQ(f.noiseScale.value, 100);
    EXPECT_FLOAT_EQ(f.noiseStrength.value, 0.05f);
    EXPECT_EQ(f.parameters().size(), 9u);
    PSX::Pixelation p;
    EXPECT_EQ(p.widthPixelation.value, 512);
    EXPECT_EQ(p.heightPixelation.value, 512);
    EXPECT_EQ(p.colorPrecision.value, 32);
    EXPECT_EQ(p.parameters().size(), 3u);
    for (const VolumeComponent* c : {static_cast<VolumeComponent*>(&d), static_cast<VolumeComponent*>(&f),
                                     static_cast<VolumeComponent*>(&p)})
        EXPECT_TRUE(AllOverridesOff(*c));
    // The interface is a different base from VolumeComponent, and the braced list needs one common
    // pointer type, hence the second round of casts.
    for (const IPostProcessComponent* c : {static_cast<IPostProcessComponent*>(&d), static_cast<IPostProcessComponent*>(&f),
                                           static_cast<IPostProcessComponent*>(&p)}) {
        EXPECT_TRUE(c->IsActive());
        EXPECT_FALSE(c->IsTileCompatible());
    }
}

// The controllers' built-in values differ from the record defaults in places: threshold 1 against
// 512, height 256 against 512, precision 16 against 32, fog colour transparent black against
// white. One step must bring the controllers' side into the records, while equal values such as
// scale 2 show no change.
TEST_F(RetroSettings, ControllersWithConstructionValuesOverwriteTheRecordDefaultsThatDiffer) {
    auto profile = std::make_shared<VolumeProfile>();
    auto* dr = profile->Add<PSX::Dithering>();
    auto* fr = profile->Add<PSX::Fog>();
    auto* pr = profile->Add<PSX::Pixelation>();
    Add<TestDithering>()->volumeProfile = profile;
    Add<TestFog>()->volumeProfile = profile;
    Add<TestPixelation>()->volumeProfile = profile;
    Frame();
    EXPECT_EQ(dr->ditherThreshold.value, 1);
    EXPECT_EQ(dr->ditherScale.value, 2);
    EXPECT_EQ(fr->fogColor.value, Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(fr->noiseStrength.value, 0.05f);
    EXPECT_EQ(pr->widthPixelation.value, 512);
    EXPECT_EQ(pr->heightPixelation.value, 256);
    EXPECT_EQ(pr->colorPrecision.value, 16);
    // Values are written, override flags are left as the profile has them.
    EXPECT_TRUE(AllOverridesOff(*dr));
    EXPECT_TRUE(AllOverridesOff(*fr));
    EXPECT_TRUE(AllOverridesOff(*pr));
    EXPECT_TRUE(problems.empty());
}

TEST_F(RetroSettings, RecordValuesChangedElsewhereLastOneFrame) {
    auto profile = std::make_shared<VolumeProfile>();
    // With true the record's parameters start with their override flags on, which the last check
    // of this test relies on.
    auto* fr = profile->Add<PSX::Fog>(true);
    auto* c = Add<TestFog>();
    c->volumeProfile = profile;
    c->fogDensity = 3;
    c->fogColor = Color(0.5f, 0.4f, 0.3f, 1);
    Frame();
    EXPECT_EQ(fr->fogDensity.value, 3);
    // 99 stands for a write from outside the controller. The next step puts 3 back, which proves
    // that the copy runs per frame and not just once at the start.
    fr->fogDensity.value = 99;
    fr->fogColor.value = Color::red;
    Frame();
    EXPECT_EQ(fr->fogDensity.value, 3);
    EXPECT_EQ(fr->fogColor.value, Color(0.5f, 0.4f, 0.3f, 1));
    // A field changed on the controller after it has already run must still reach the record with
    // the next step.
    c->fogFar = 40;
    Frame();
    EXPECT_EQ(fr->fogFar.value, 40);
    EXPECT_TRUE(fr->fogFar.overrideState);
}

TEST_F(RetroSettings, AProfileWithoutTheRecordLeavesTheControllerIdleUntilTheRecordAppears) {
    auto profile = std::make_shared<VolumeProfile>();
    profile->Add<PSX::Fog>();
    auto* d = Add<TestDithering>();
    d->volumeProfile = profile;
    d->patternIndex = 3;
    // This controller is given no profile at all, so the empty problems list covers that case
    // along with the missing record.
    auto* p = Add<TestPixelation>();
    Frame();
    Frame();
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(profile->Get<PSX::Fog>()->fogColor.value, Color(1, 1, 1, 1));
    // The record arrives after the controller has run two frames without it. The third step must
    // find it, so a controller may not settle its lookup once and for all.
    auto* dr = profile->Add<PSX::Dithering>();
    Frame();
    EXPECT_EQ(dr->patternIndex.value, 3);
    (void)p;
}

TEST_F(RetroSettings, ADisabledControllerLeavesTheProfileValues) {
    auto profile = std::make_shared<VolumeProfile>();
    auto* pr = profile->Add<PSX::Pixelation>();
    // 7 is neither the record default 32 nor the controller's 16, so whichever of them overwrote
    // it would show.
    pr->colorPrecision.value = 7;
    auto* c = Add<TestPixelation>();
    c->volumeProfile = profile;
    // This must precede the first Frame, because a single enabled step would already replace the
    // 7.
    c->isEnabled = false;
    Frame();
    EXPECT_EQ(pr->colorPrecision.value, 7);
    EXPECT_EQ(pr->heightPixelation.value, 512);
    c->isEnabled = true;
    Frame();
    EXPECT_EQ(pr->colorPrecision.value, 16);
}

TEST_F(RetroSettings, FogControllerWithConstructionValuesTurnsTheFogTransparentBlackWhateverTheProfileHeld) {
    auto profile = std::make_shared<VolumeProfile>();
    auto* fr = profile->Add<PSX::Fog>(true);
    fr->fogColor.value = Color(0.2f, 0.9f, 0.4f, 1);
    Add<TestFog>()->volumeProfile = profile;
    Frame();
    EXPECT_EQ(fr->fogColor.value, Color(0, 0, 0, 0));
}

TEST_F(RetroSettings, ContentPlacesAProfileAndControllersThatShareIt) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ng_retro_content_" + std::to_string(::getpid()));
    fs::create_directories(dir / "volumes");
    // Both ways of writing a parameter appear. A bare value such as fogDensity 2 switches its
    // override on, and so does an object without an override entry; only an explicit false leaves
    // it off. The temporary stream closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(dir / "volumes" / "Retro.json") << R"({"components": [
        {"type": "Fog", "fogDensity": 2, "fogColor": {"value": "#808080", "override": false}},
        {"type": "Pixelation", "colorPrecision": {"value": 8}}]})";
    std::string old = Content::Dir();
    Content::SetDir(dir.string());
    auto builder = SceneBuilder::FromText("retro.json", R"({"objects": [
        {"name": "Post", "components": [
            {"type": "Volume", "profile": "Retro"},
            {"type": "FogController", "volumeProfile": "Retro", "fogDensity": 0.5, "fogColor": [1, 0, 0, 1]},
            {"type": "PixelationController", "volumeProfile": "Retro", "isEnabled": false}]}]})", "retro", 0);
    bool ok = builder->RunToEnd();
    // The old directory comes back before the assertion, so a failed build cannot leave later
    // tests reading from the temporary folder.
    Content::SetDir(old);
    ASSERT_TRUE(ok) << builder->error();
    World::Get().ReplaceActiveSceneNow(builder->TakeScene());
    // The content directory is the old one again by now, yet the controller's 0.5 shows up in this
    // record after the step. Load must therefore hand out the same instance that the scene's
    // components hold.
    auto profile = VolumeProfile::Load("Retro");
    ASSERT_NE(profile, nullptr);
    auto* fog = profile->Get<PSX::Fog>();
    auto* pix = profile->Get<PSX::Pixelation>();
    ASSERT_TRUE(fog && pix);
    EXPECT_EQ(fog->fogDensity.value, 2);
    EXPECT_TRUE(fog->fogDensity.overrideState);
    EXPECT_FALSE(fog->fogColor.overrideState);
    Frame();
    EXPECT_EQ(fog->fogDensity.value, 0.5f);
    EXPECT_EQ(fog->fogColor.value, Color(1, 0, 0, 1));
    // The pixelation controller is disabled in the JSON, so the profile's 8 survives where an
    // enabled one would write 16.
    EXPECT_EQ(pix->colorPrecision.value, 8);
    EXPECT_TRUE(pix->colorPrecision.overrideState);
    fs::remove_all(dir);
}

TEST_F(RetroSettings, ABadRecordInAProfileNamesTheFileAndTheField) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ng_retro_bad_" + std::to_string(::getpid()));
    fs::create_directories(dir / "volumes");
    // The misspelt key is deliberate: an unknown field must make the whole load fail instead of
    // being skipped.
    std::ofstream(dir / "volumes" / "Broken.json") << R"({"components": [{"type": "Fog", "fogDensty": 2}]})";
    std::string old = Content::Dir();
    Content::SetDir(dir.string());
    std::string error;
    auto p = VolumeProfile::Load("Broken", &error);
    Content::SetDir(old);
    EXPECT_EQ(p, nullptr);
    // The path counts components from 0 and ends in the key as written, so the message leads
    // straight to the faulty entry.
    EXPECT_NE(error.find("Broken.json: /components/0/fogDensty: unknown field"), std::string::npos) << error;
    fs::remove_all(dir);
}
