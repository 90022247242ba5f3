/*
 * Checks that sound recipes written as JSON become the samples they describe. Most tests render a
 * short recipe and measure the result: sign changes stand for frequency, and the root mean square
 * of a window stands for loudness. Low sample rates such as 8000 keep the window positions easy to
 * work out, with 0.1 s being 800 samples. The remaining tests cover repeatable output, the recipes
 * in the content folder and the messages for malformed ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Random.h"
#include "engine/data/Content.h"

namespace {
// The expectation does not stop the test, and callers use the clip straight away, so the recipes
// given here have to be valid.
std::shared_ptr<AudioClip> Make(const std::string& json) {
    std::string err;
    auto c = SoundSynth::FromRecipe(json, "t", "t.json", &err);
    EXPECT_TRUE(c) << err;
    return c;
}

// A steady tone changes sign twice a cycle, so n crossings in a second mean about n / 2 Hz.
// Counting starts one past `from` because each sample is compared with the one before it; zero
// counts as positive, and `to` is cut to the length of the data.
int ZeroCrossings(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int n = 0;
    for (size_t i = from + 1; i < std::min(to, s.size()); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

// Unlike the counter above, the range is not cut to the data: `to` must be greater than `from` and
// no more than the size.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return float(std::sqrt(sum / double(to - from)));
}
}  // namespace

TEST(Synth, ATonePlaysItsFrequency) {
    auto c = Make(R"({"sampleRate": 8000, "duration": 1, "layers": [{"type": "tone", "frequency": 200,
                      "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})");
    EXPECT_EQ(c->samples(), 8000);
    EXPECT_NEAR(ZeroCrossings(c->data()), 400, 2);
}

TEST(Synth, AGlideEndsAtItsLastFrequency) {
    auto c = Make(R"({"sampleRate": 8000, "duration": 1, "layers": [{"type": "tone", "frequency": 100, "frequencyEnd": 400,
                      "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})");
    int early = ZeroCrossings(c->data(), 0, 800), late = ZeroCrossings(c->data(), 7200, 8000);
    // In 0.1 s a tone of f Hz crosses zero 2 * f * 0.1 times. The factors allow for the glide
    // inside the window: rising by an even ratio, the pitch at 0.05 s is 100 * 4^0.05, about 107
    // Hz, and as far from the end it is about 373 Hz, 0.93 of 400.
    EXPECT_NEAR(early, 2 * 100 * 0.1 * 1.07, 4);
    EXPECT_NEAR(late, 2 * 400 * 0.1 * 0.93, 6);
}

TEST(Synth, ALowpassTakesTheHissOutOfNoise) {
    auto white = Make(R"({"sampleRate": 22050, "duration": 0.5, "layers": [{"type": "noise"}]})");
    auto dull = Make(R"({"sampleRate": 22050, "duration": 0.5, "layers": [{"type": "noise", "filter": {"type": "lowpass", "cutoff": 300}}]})");
    EXPECT_GT(ZeroCrossings(white->data()), 4 * ZeroCrossings(dull->data()));
}

TEST(Synth, EnvelopesShapeTheLevel) {
    auto c = Make(R"({"sampleRate": 8000, "duration": 1, "peak": 1, "layers": [{"type": "tone", "frequency": 400,
                      "envelope": {"attack": 0.1, "decay": 0.2, "sustain": 0.5, "release": 0.2}}]})");
    auto& s = c->data();
    EXPECT_LT(Rms(s, 0, 80), 0.2f);              // rising
    // The attack ends at 0.1 s, sample 800, the middle of this window. A sine of amplitude 1 has
    // an RMS of 0.7071.
    EXPECT_NEAR(Rms(s, 760, 840), 0.7071f, 0.05); // the peak, as a sine's RMS
    // Decay is over at 0.3 s, sample 2400, and release starts at 0.8 s, sample 6400, so this
    // window holds the sustain alone: 0.5 * 0.7071.
    EXPECT_NEAR(Rms(s, 3200, 5600), 0.3536f, 0.03); // the sustain
    EXPECT_LT(Rms(s, 7920, 8000), 0.02f);         // released
}

TEST(Synth, RepeatsStartAtTheirInterval) {
    auto c = Make(R"({"sampleRate": 8000, "duration": 1, "layers": [{"type": "noise", "duration": 0.05, "repeat": {"count": 3, "interval": 0.3},
                      "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})");
    auto& s = c->data();
    // An interval of 0.3 s is 2400 samples and a burst of 0.05 s is 400. The silent window keeps
    // 50 samples clear of the bursts on either side and must be exactly zero.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(Rms(s, size_t(k * 2400), size_t(k * 2400 + 400)), 0.2f) << k;
        EXPECT_EQ(Rms(s, size_t(k * 2400 + 450), size_t(k * 2400 + 2350)), 0.f) << k;
    }
}

TEST(Synth, ALoopRunsSmoothlyFromItsEndIntoItsStart) {
    const char* recipe = R"({"sampleRate": 8000, "duration": 1.05, "loopCrossfade": 0.05, "layers": [{"type": "tone", "frequency": 97,
                             "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})";
    auto c = Make(recipe);
    // The crossfade is taken out of the length: 1.05 - 0.05 leaves 1 s.
    ASSERT_EQ(c->samples(), 8000);
    auto& s = c->data();
    float maxStep = 0;
    for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    // The jump from the last sample back to the first may be little more than the largest step
    // inside the clip, otherwise the loop would click.
    EXPECT_LE(std::fabs(s.front() - s.back()), maxStep * 1.5f);
}

TEST(Synth, TheSameRecipeGivesTheSameSamplesAndLeavesTheGameRandomAlone) {
    const char* recipe = R"({"duration": 0.3, "seed": 5, "layers": [{"type": "crackle", "density": 800}, {"type": "noise", "color": "pink"}]})";
    Random::InitState(42);
    int before = Random::Range(0, 1000000);
    Random::InitState(42);
    auto a = Make(recipe);
    auto b = Make(recipe);
    EXPECT_EQ(a->data(), b->data());
    // The draw after seeding has to be the same with two recipes rendered in between, so the synth
    // must not take numbers from the game's generator.
    EXPECT_EQ(Random::Range(0, 1000000), before);
}

TEST(Synth, EveryShippedRecipeMakesASound) {
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(Content::Path("sounds"))) {
        std::string name = entry.path().stem().string();
        // Mixer.json lies in the same folder but describes groups, not a sound.
        if (entry.path().extension() != ".json" || name == "Mixer") continue;
        ++count;
        std::string err;
        auto clip = SoundSynth::Load(name, &err);
        ASSERT_TRUE(clip) << err;
        // The length is told before the samples are made (they are made on another thread).
        const int told = clip->samples();
        EXPECT_EQ(size_t(told), clip->data().size()) << name;
        float peak = 0;
        for (float s : clip->data()) {
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_GE(peak, 0.4f) << name;
        EXPECT_LE(peak, 1.f) << name;
    }
    // Without this an empty folder would pass.
    EXPECT_GT(count, 0);
}

// Each recipe breaks one rule and the whole message is compared, so a change of wording has to be
// made here too. Limits are tried from outside: a crossfade of 0.6 is more than half of a 1 s
// sound, and a repeat count of 0 is just under the lowest allowed.
TEST(Synth, BadRecipesAreRefusedWithTheirPlace) {
    struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"layers": [{"type": "noise"}]})", "t.json: /: missing field \"duration\""},
        {R"({"duration": 1})", "t.json: /: missing field \"layers\""},
        {R"({"duration": 0, "layers": [{"type": "noise"}]})", "t.json: /duration: must be between 0.001 and 30, found 0"},
        {R"({"duration": 1, "layers": []})", "t.json: /layers: expected a non-empty array of layers"},
        {R"({"duration": 1, "layers": [{"type": "hum"}]})",
         "t.json: /layers/0/type: unknown value \"hum\" (expected one of noise, tone, partials, crackle)"},
        {R"({"duration": 1, "layers": [{"frequency": 100}]})", "t.json: /layers/0: missing field \"type\""},
        {R"({"duration": 1, "layers": [{"type": "tone", "wave": "sine", "freq": 100}]})", "t.json: /layers/0/freq: unknown key"},
        {R"({"duration": 1, "layers": [{"type": "noise", "filter": {"type": "notch"}}]})",
         "t.json: /layers/0/filter/type: unknown value \"notch\" (expected one of lowpass, highpass, bandpass)"},
        {R"({"duration": 1, "layers": [{"type": "partials", "partials": [[1, 1, 0]]}]})",
         "t.json: /layers/0/partials/0: expected [ratio > 0, amplitude, decay seconds > 0]"},
        {R"({"duration": 1, "layers": [{"type": "partials"}]})", "t.json: /layers/0: a partials layer needs \"partials\""},
        {R"({"duration": 1, "layers": [{"type": "noise", "envelope": {"points": [[0.5, 1], [0.2, 0]]}}]})",
         "t.json: /layers/0/envelope/points/1: times must not go backwards"},
        {R"({"duration": 1, "layers": [{"type": "noise", "repeat": {"count": 0}}]})",
         "t.json: /layers/0/repeat/count: expected a count from 1 to 200"},
        {R"({"duration": 1, "loopCrossfade": 0.6, "layers": [{"type": "noise"}]})", "t.json: /loopCrossfade: must be less than half the duration"},
        {R"({"duration": 1, "sampleRate": 96000, "layers": [{"type": "noise"}]})", "t.json: /sampleRate: expected a sample rate from 8000 to 48000"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_EQ(SoundSynth::FromRecipe(c.json, "t", "t.json", &err), nullptr) << c.json;
        EXPECT_EQ(err, c.message);
    }
}
