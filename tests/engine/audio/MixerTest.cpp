/*
 * Checks that mixer groups turn decibels into gains, that exposed parameters can be set and read
 * by name, and that malformed mixer text is refused with the place of the error. Tests that change
 * levels work on a mixer from Default(), while the shared Main() is only read here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"

TEST(Mixer, DecibelsBecomeGainsDownTheTree) {
    auto m = AudioMixer::Default();
    auto* sound = m->FindGroup("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(m->Gain(sound), 1.f);
    float half = 20 * std::log10(0.5f);
    EXPECT_NEAR(half, -6.0206f, 1e-4);
    // About -6.02 dB is a factor of 0.5. Gains multiply from the root down, so Sound gets 0.5 *
    // 0.5 = 0.25, and UISounds, below master only, gets 0.5.
    m->SetFloat("master", half);
    m->SetFloat("sound", half);
    EXPECT_NEAR(m->Gain(sound), 0.25f, 1e-6);
    EXPECT_NEAR(m->Gain(m->FindGroup("UISounds")), 0.5f, 1e-6);
    // By the formula -80 dB would still be a gain of 0.0001; the mixer treats it, and lower
    // levels, as exact silence.
    m->SetFloat("sound", -80);
    EXPECT_EQ(m->Gain(sound), 0.f);
    m->SetFloat("sound", -120);
    EXPECT_EQ(m->Gain(sound), 0.f);
}

TEST(Mixer, ParametersAreReadBackAndUnknownOnesRefused) {
    auto m = AudioMixer::Default();
    float v = 1;
    EXPECT_TRUE(m->GetFloat("sound", v));
    EXPECT_EQ(v, 0.f);
    EXPECT_TRUE(m->SetFloat("sound", -12.5f));
    EXPECT_TRUE(m->GetFloat("sound", v));
    EXPECT_EQ(v, -12.5f);
    EXPECT_FALSE(m->SetFloat("music", 0));
    // A refused read leaves the output argument as it was.
    EXPECT_FALSE(m->GetFloat("music", v));
    EXPECT_EQ(v, -12.5f);
}

TEST(Mixer, TheShippedMixerExposesTheGameParameters) {
    AudioMixer& m = AudioMixer::Main();
    float v;
    for (const char* p : {"master", "sound", "uiSounds"}) EXPECT_TRUE(m.GetFloat(p, v)) << p;
    EXPECT_EQ(m.FindGroup("Sound")->parent, m.root());
    EXPECT_EQ(m.FindGroup("UISounds")->parent, m.root());
}

TEST(Mixer, BadMixerFilesAreRefusedWithTheirPlace) {
    struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"groups":[]})", "m.json: /groups: expected an array holding the one root group"},
        {R"({"groups":[{"parameter":"master"}]})", "m.json: /groups/0: a group needs a \"name\""},
        {R"({"groups":[{"name":"Master","volume":"loud"}]})", "m.json: /groups/0/volume: expected decibels, found a string"},
        {R"({"groups":[{"name":"Master","parameter":"a","children":[{"name":"S","parameter":"a"}]}]})",
         "m.json: /groups/0: parameter \"a\" is exposed twice"},
        {R"({"groups":[{"name":"Master","colour":1}]})", "m.json: /groups/0/colour: unknown key (a group has name, parameter, volume, children)"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_EQ(AudioMixer::FromJson(c.json, "m.json", &err), nullptr) << c.json;
        EXPECT_EQ(err, c.message);
    }
}
