/*
 * Checks small view components that hide, scale, fade or label things. Rules that need no scene
 * are called directly with chosen inputs or time steps, which keeps the expected numbers exact;
 * behaviour tied to an object's life runs in a world stepped at 60 frames a second. There a
 * GameManager supplies the mode and day that the hiding components read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/GameManager.h"
#include "game/ui/DisableIfGameMode.h"
#include "game/ui/DisableIfPhone.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/ScaleIfPhone.h"
#include "game/ui/SkyRotator.h"
#include "game/ui/VersionScriptp.h"
#include "game/ui/VideoFlickerFix.h"
#include "tests/support/GameScope.h"

namespace {

class ViewComponents : public ::testing::Test {
protected:
    GameScope scope;
    GameManager* gm = nullptr;
    void SetUp() override {
        // Created before the test body adds its components, so the manager is there when they make
        // their decision in the first frame.
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) World::Get().Step(1.0 / 60.0);
    }
};

// An object hides when the running mode equals its own. Relaxing also counts as Endless unless
// ignoreRelax is set, but not the reverse: an object hidden in Relaxing stays visible in Endless.
TEST(DisableIfGameMode, HidesInItsModeAndInRelaxingForEndlessUnlessTold) {
    struct Case {
        GameModes hiddenIn;
        bool ignoreRelax;
        GameModes running;
        bool hidden;
    } cases[] = {
        {GameModes::Endless, false, GameModes::Endless, true},   {GameModes::Endless, false, GameModes::Relaxing, true},
        {GameModes::Endless, true, GameModes::Relaxing, false},  {GameModes::Endless, false, GameModes::Story, false},
        {GameModes::Relaxing, false, GameModes::Relaxing, true}, {GameModes::Relaxing, false, GameModes::Endless, false},
        {GameModes::Story, false, GameModes::Story, true},       {GameModes::Story, false, GameModes::Endless, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisableIfGameMode::Hides(c.hiddenIn, c.ignoreRelax, c.running), c.hidden)
            << int(c.hiddenIn) << " " << c.ignoreRelax << " " << int(c.running);
}

TEST(DisableIfStoryDay, ShowsFromItsDayOnAndAlwaysOutsideTheStory) {
    struct Case {
        GameModes running;
        int day;
        bool shown;
    } cases[] = {{GameModes::Story, 0, false}, {GameModes::Story, 2, false}, {GameModes::Story, 3, true},
                 {GameModes::Story, 6, true},  {GameModes::Endless, 0, true}, {GameModes::Relaxing, 0, true}};
    // The first argument is the day from which the object shows, inclusive: in the story, day 2
    // hides it and day 3 shows it. In the other modes the day has no effect.
    for (const Case& c : cases) EXPECT_EQ(DisableIfStoryDay::Shows(3, c.running, c.day), c.shown) << int(c.running) << c.day;
}

TEST_F(ViewComponents, ModeAndDayHidingDecideOnceBeforeTheFirstFrame) {
    gm->gameMode = GameModes::Story;
    gm->currentDay = 1;
    SceneObject* endlessOnly = World::Get().CreateObject("EndlessBoard");
    // The field is set after the component is added, which works because the decision waits for
    // the first step.
    endlessOnly->AddComponent<DisableIfGameMode>()->gameMode = GameModes::Story;
    SceneObject* lateNote = World::Get().CreateObject("LateNote");
    lateNote->AddComponent<DisableIfStoryDay>()->activatesOnDay = 3;
    Frame();
    EXPECT_FALSE(endlessOnly->activeSelf());
    EXPECT_FALSE(lateNote->activeSelf());
    // Either new value would show both objects if the rules were evaluated again, so their staying
    // hidden proves the decision is made once.
    gm->currentDay = 5;
    gm->gameMode = GameModes::Endless;
    Frame(3);
    EXPECT_FALSE(endlessOnly->activeSelf()) << "not decided again";
    EXPECT_FALSE(lateNote->activeSelf());
}

TEST(FPSDisplay, SmoothsTheFrameTimeAndReadsFromAbove) {
    FPSDisplay fps;
    // The smoothed time starts at 0 and moves a tenth of the way to each frame time: 1/60 s gives
    // 1/600 s, read as 600.
    EXPECT_EQ(fps.Step(1.0f / 60), 600) << "a tenth of the frame time at first";
    int reading = 0;
    // Ten more frames make eleven, bringing the smoothed time to 1 - 0.9^11, about 0.686, of 1/60
    // s; 60 / 0.686 is about 87.4, within one of 88.
    for (int i = 2; i <= 11; ++i) reading = fps.Step(1.0f / 60);
    EXPECT_NEAR(reading, 88, 1);
    int last = reading;
    // The smoothed time approaches 1/60 s from below, so the reading may only fall towards 60 and
    // never pass it.
    for (int i = 0; i < 300; ++i) {
        reading = fps.Step(1.0f / 60);
        EXPECT_LE(reading, last);
        EXPECT_GE(reading, 60);
        last = reading;
    }
    EXPECT_LE(reading, 61);
    EXPECT_EQ(FPSDisplay::Format(88), "88 FPS");
    FPSDisplay idle;
    EXPECT_EQ(idle.Step(0), 0) << "a frame of no time reads 0, not infinity";
}

TEST(SkyRotator, TurnsFourDegreesASecondAndWrapsToZero) {
    SkyRotator sky;
    sky.skyMat = std::make_shared<Material>(nullptr);
    EXPECT_FLOAT_EQ(sky.Step(1), 4);
    EXPECT_FLOAT_EQ(sky.skyMat->GetFloat("_Rotation"), 0) << "the angle is written before it moves";
    EXPECT_FLOAT_EQ(sky.Step(0.5f), 6);
    EXPECT_FLOAT_EQ(sky.skyMat->GetFloat("_Rotation"), 4);
    // No material is assigned here; the angle advances all the same.
    SkyRotator late;
    late.Step(359.99f / 4);
    EXPECT_NEAR(late.angle(), 359.99f, 1e-3f);
    EXPECT_EQ(late.Step(0.01f), 0.0f) << "359.99 plus 0.04 wraps to 0, not to 0.03";
}

TEST_F(ViewComponents, TheVersionLabelAndTheDesktopLeavePhoneOnlyThingsAlone) {
    SceneObject* label = World::Get().CreateObject("Version");
    auto* text = label->AddComponent<Text>();
    label->AddComponent<VersionScriptp>();
    SceneObject* big = World::Get().CreateObject("Big");
    big->AddComponent<ScaleIfPhone>()->scaleMulty = 2;
    SceneObject* phoneOnly = World::Get().CreateObject("PhoneOnly");
    phoneOnly->AddComponent<DisableIfPhone>();
    Frame();
    EXPECT_EQ(text->text, "v" + Application::version());
    // The two checks below hold only off mobile platforms, so the test stops here on any other.
    ASSERT_FALSE(Application::isMobilePlatform());
    EXPECT_FLOAT_EQ(big->transform().localScale().x, 1) << "a desktop keeps the scene's scale";
    EXPECT_TRUE(phoneOnly->activeSelf());
}

TEST_F(ViewComponents, AVideoImageFadesInAfterAShortWaitEachTimeItIsShown) {
    SceneObject* o = World::Get().CreateObject("Video");
    auto* image = o->AddComponent<RawImage>();
    o->AddComponent<VideoFlickerFix>();
    Frame();
    EXPECT_TRUE(image->enabled());
    EXPECT_FLOAT_EQ(image->color.a, 0) << "switched on clear, then waits";
    // Ten frames have now passed, about 0.17 s, and the image is still almost clear. After 22 it
    // is partway through the fade, and after 42, or 0.7 s, it is fully opaque.
    for (int i = 0; i < 9; ++i) Frame();
    EXPECT_LT(image->color.a, 0.1f);
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_GT(image->color.a, 0.3f);
    EXPECT_LT(image->color.a, 0.9f);
    EXPECT_FLOAT_EQ(image->color.r, 1);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FLOAT_EQ(image->color.a, 1);

    // Switching off and on with no frame in between is enough to restart both the wait and the
    // fade.
    o->SetActive(false);
    o->SetActive(true);
    Frame();
    EXPECT_FLOAT_EQ(image->color.a, 0) << "shown again, it fades in again";
}

}  // namespace
