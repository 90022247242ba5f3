/*
 * Steps a world frame by frame to check when a flickering light goes out, how long it stays lit,
 * and what switching it off leaves behind. One helper builds a light with a glow child and a
 * flicker component; another runs it for some seconds and returns the numbers of the frames in
 * which it was out. The tests judge those numbers by gaps and runs, compare them between lights,
 * or switch the light themselves and look at glow and intensity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/kitchen/LightFlicker.h"
#include "tests/support/GameScope.h"

namespace {

class LightFlickerTest : public ::testing::Test {
protected:
    GameScope scope;
    static constexpr double kFrame = 1.0 / 60.0;

    struct Tube {
        Light* light;
        SceneObject* glow;
        LightFlicker* flicker;
    };
    static Tube MakeTube(const std::string& name) {
        SceneObject* o = World::Get().CreateObject(name);
        auto* light = o->AddComponent<Light>();
        light->intensity = 2;
        SceneObject* glow = World::Get().CreateObject("Glow", &o->transform());
        auto* f = o->AddComponent<LightFlicker>();
        f->glow = glow;
        return {light, glow, f};
    }
    // The frames (of `seconds`) in which the tube was out.
    static std::vector<int> OutFrames(const Tube& t, float seconds) {
        std::vector<int> out;
        // The division is cut to whole frames, so 40 seconds give about 2400 steps.
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            World::Get().Step(kFrame);
            EXPECT_EQ(t.glow->activeSelf(), !t.flicker->isOut()) << "the tube glows exactly while lit";
            EXPECT_FLOAT_EQ(t.light->intensity, t.flicker->isOut() ? 2 * t.flicker->dimTo : 2);
            if (t.flicker->isOut()) out.push_back(i);
        }
        return out;
    }
};

TEST_F(LightFlickerTest, ATubeStuttersBrieflyBetweenLongQuietSpells) {
    Tube t = MakeTube("KitchenTubeA");
    std::vector<int> out = OutFrames(t, 90);
    ASSERT_FALSE(out.empty()) << "ninety seconds without a single flicker";
    // Outages come in stutters: a gap of more than a second separates two stutters, and the
    // quiet between them lasts at least minQuiet.
    int stutters = 1, longestOutage = 1, run = 1;
    // Frames 100, 101, 102 and 190 give gaps of 1, 1 and 88: the first three are one outage of
    // three frames, and 88 frames, about 1.47 s, begin a second stutter. A gap of 2 ends the
    // outage but not the stutter.
    for (size_t i = 1; i < out.size(); ++i) {
        const int gap = out[i] - out[i - 1];
        if (gap == 1) {
            longestOutage = std::max(longestOutage, ++run);
            continue;
        }
        run = 1;
        if (gap * kFrame > 1.0) {
            ++stutters;
            // One frame of slack, because the state is sampled only once per step.
            EXPECT_GE(gap * kFrame, t.flicker->minQuiet - kFrame);
        }
    }
    EXPECT_GE(stutters, 4);
    // 0.15 s is about nine frames in a row.
    EXPECT_LE(longestOutage * kFrame, 0.15) << "a flicker is a moment, not a black-out";
    EXPECT_LT(out.size() * kFrame, 90 * 0.1) << "the tube is lit nearly all the time";
}

TEST_F(LightFlickerTest, EachTubeReplaysItsOwnSequence) {
    const std::vector<int> a = OutFrames(MakeTube("TubeA"), 40);
    // The reset empties the world, so the second "TubeA" differs from the first in nothing the
    // test sets. Only the name changes for the third run, so the sequence has to follow from it.
    World::Get().Reset();
    const std::vector<int> again = OutFrames(MakeTube("TubeA"), 40);
    World::Get().Reset();
    const std::vector<int> other = OutFrames(MakeTube("TubeB"), 40);
    EXPECT_EQ(a, again);
    EXPECT_NE(a, other);
}

TEST_F(LightFlickerTest, SwitchingTheLightsObjectOffLeavesItWholeForWhenItComesBack) {
    Tube t = MakeTube("Tube");
    // Waits at most 3600 frames, one minute, and stops on the first dark one.
    for (int i = 0; i < 60 * 60 && !t.flicker->isOut(); ++i) World::Get().Step(kFrame);
    ASSERT_TRUE(t.flicker->isOut());
    // No step runs between these calls and the checks, so the full intensity, the lit state and
    // the glow must be restored by the switching itself.
    t.light->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(t.light->intensity, 2);
    t.light->gameObject().SetActive(true);
    EXPECT_FALSE(t.flicker->isOut());
    EXPECT_TRUE(t.glow->activeSelf());
}

TEST_F(LightFlickerTest, ABlackOutDarkensTheTubeAndASteadyTubeNeverStutters) {
    Tube steady = MakeTube("SteadyTube");
    steady.flicker->stutters = false;
    Tube flickering = MakeTube("FlickeringTube");
    for (int i = 0; i < 60 * 30; ++i) {
        World::Get().Step(kFrame);
        ASSERT_FALSE(steady.flicker->isOut());
        ASSERT_TRUE(steady.glow->activeSelf());
    }
    // Here only the light component is disabled; the object and its flicker stay active and must
    // follow the light.
    for (Tube* t : {&steady, &flickering}) t->light->SetEnabled(false);
    World::Get().Step(kFrame);
    for (Tube* t : {&steady, &flickering}) {
        EXPECT_FALSE(t->glow->activeSelf()) << t->light->gameObject().name << " glows in a black-out";
        EXPECT_FLOAT_EQ(t->light->intensity, 2);
    }
    // Twenty seconds leave room for stutters to begin and end, and none of them may bring the glow
    // back.
    for (int i = 0; i < 60 * 20; ++i) World::Get().Step(kFrame);
    EXPECT_FALSE(flickering.glow->activeSelf());
    for (Tube* t : {&steady, &flickering}) t->light->SetEnabled(true);
    World::Get().Step(kFrame);
    // Only the steady tube is checked, since the other may be in a stutter on this very frame.
    EXPECT_TRUE(steady.glow->activeSelf());
}
}  // namespace
