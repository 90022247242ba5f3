/*
 * Checks the game's audio components against the main mixer and a running world, with time
 * advanced by hand in fixed steps. GameAudioTest opens the output, adds the audio system and
 * registers one silent clip; ControllerTest builds on it with a controller whose sound templates
 * have already been through a frame. The tests call a component, step the world where time or
 * set-up matters, and read the outcome back from mixer parameters, source fields or the scene's
 * root objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioObject.h"
#include "game/audio/AudioSourceController.h"
#include "tests/support/GameScope.h"

namespace {
// Fifty steps make a second, so a 0.4 s fade takes 20 frames and a one-second lifetime takes 50.
constexpr double kDt = 0.02;

class GameAudioTest : public ::testing::Test {
protected:
    // Shuts the output down after the test, with the player's body forgotten.
    GameScope scope{7};
    void SetUp() override {
        Audio::Init(true);
        World::Get().AddSystem(&AudioSystem::Get());
        // 3000 samples at 1000 a second last three seconds, so a one-shot that vanishes after one
        // second did not simply reach the end of its clip.
        AudioClip::Register(std::make_shared<AudioClip>("blip", std::vector<float>(3000, 0.f), 1000));
    }
    static void Frame() { World::Get().Step(kDt); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // FadeMasterTo shows its progress in this parameter, despite its name, so the fade tests read
    // the level here.
    static float Sound() {
        float v = 0;
        AudioMixer::Main().GetFloat("sound", v);
        return v;
    }
    // An object with a source (pitch `pitch`) and an AudioObject.
    static AudioObject* SoundObject(const char* name, float pitch = 1) {
        SceneObject* o = World::Get().CreateObject(name);
        auto* s = o->AddComponent<AudioSource>();
        // With this off, a source found playing was started by the call under test.
        s->playOnAwake = false;
        s->clip = "blip";
        s->pitch = pitch;
        return o->AddComponent<AudioObject>();
    }
};

class ControllerTest : public GameAudioTest {
protected:
    AudioController* audio = nullptr;
    void SetUp() override {
        GameAudioTest::SetUp();
        SceneObject* o = World::Get().CreateObject("audio");
        // Away from the origin, so a sound spawned at the controller's own place can be told from
        // one left at a default position.
        o->transform().SetPosition(Vector3(1, 2, 3));
        audio = o->AddComponent<AudioController>();
        audio->grabObjectCombineSound = SoundObject("combine");
        audio->shakeAudioObject = SoundObject("shake");
        audio->dialogLetterTick = SoundObject("tick");
        audio->dropSound = SoundObject("drop");
        // Lets the templates find their sources, which later checks read through audioSource().
        Frame();
    }
};
}  // namespace

TEST_F(ControllerTest, TheThreeLevelsGoToTheirMixerParameters) {
    EXPECT_EQ(AudioController::instance, audio);
    // Half amplitude: 20 * log10(0.5) is about -6.0206 dB.
    audio->SetMaster(20 * std::log10(0.5f));
    audio->SetSound(-80);
    audio->SetMusic(-10);
    float v;
    AudioMixer::Main().GetFloat("master", v);
    EXPECT_NEAR(v, -6.0206f, 1e-3);
    EXPECT_EQ(Sound(), -80.f);
    // SetMusic lands in the parameter called uiSounds.
    AudioMixer::Main().GetFloat("uiSounds", v);
    EXPECT_EQ(v, -10.f);
    // The "master level" is the -80 given to SetSound, not the -6.02 given to SetMaster.
    EXPECT_EQ(audio->GetMasterLevel(), -80.f);
}

TEST_F(ControllerTest, AFadeRunsLinearlyInDecibelsAndEndsOnItsTarget) {
    audio->FadeMasterTo(-80, 0.4f);
    EXPECT_EQ(Sound(), 0.f);
    Frames(5);  // 0.1 s
    // A quarter of the 0.4 s has passed, so a quarter of the 80 dB is gone.
    EXPECT_NEAR(Sound(), -20.f, 1e-3);
    // Twenty steps of 0.02 need not add up to exactly 0.4, so this end is checked with a
    // tolerance; two frames later the level must be exactly -80 and the fade over.
    Frames(15);
    EXPECT_NEAR(Sound(), -80.f, 1e-3);
    Frames(2);
    EXPECT_EQ(Sound(), -80.f);
    EXPECT_FALSE(audio->isFading());
}

TEST_F(ControllerTest, ANewFadeStartsFromTheLevelReachedSoFar) {
    audio->FadeMasterTo(-80, 0.4f);
    Frames(10);  // 0.2 s: half way
    float reached = Sound();
    EXPECT_NEAR(reached, -40.f, 1e-3);
    audio->FadeMasterTo(0, 1);
    // Read before any frame runs, so a jump made by starting the second fade would show.
    float lowest = Sound();
    EXPECT_NEAR(lowest, reached, 1e-4);
    // 60 frames are 1.2 s, enough to outlast the 1 s fade. The running minimum would catch the
    // first fade still pulling towards -80.
    for (int i = 0; i < 60; ++i) {
        Frame();
        lowest = std::min(lowest, Sound());
    }
    EXPECT_GT(lowest, -80.f);
    EXPECT_NEAR(lowest, reached, 1e-4);  // it only rises from there
    EXPECT_EQ(Sound(), 0.f);
}

TEST_F(ControllerTest, AFadeStartsFromZeroWhenTheMixerCannotReportTheLevel) {
    // This mixer has a "master" parameter but no "sound", the one GetMasterLevel needs.
    auto bare = AudioMixer::FromJson(R"({"groups":[{"name":"Master","parameter":"master"}]})", "m.json", nullptr);
    ASSERT_TRUE(bare);
    audio->myMixer = bare.get();
    EXPECT_EQ(audio->GetMasterLevel(), 0.f);
    // The bare mixer is destroyed when this body ends, while the fixture and its world live on, so
    // the controller is pointed back at a mixer that outlives it.
    audio->myMixer = &AudioMixer::Main();
}

TEST_F(ControllerTest, OneShotsPlayAtTheirPlaceForOneSecond) {
    audio->SpawnCombineSoundAtPos(Vector3(5, 0, -2));
    audio->SpawnDialogLetterTick();
    SceneObject* combine = nullptr;
    SceneObject* tick = nullptr;
    // One-shots are copies at the root of the scene, named after their template with "(Clone)"
    // added.
    for (auto& r : World::Get().activeScene().roots()) {
        if (r->name == "combine(Clone)") combine = r.get();
        if (r->name == "tick(Clone)") tick = r.get();
    }
    ASSERT_TRUE(combine && tick);
    EXPECT_EQ(combine->transform().position(), Vector3(5, 0, -2));
    EXPECT_EQ(tick->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(combine->parentObject(), nullptr);
    EXPECT_TRUE(combine->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(audio->grabObjectCombineSound->audioSource()->isPlaying());
    // The Ref turns false once the object is destroyed, where the plain pointer would dangle. 49
    // frames are 0.98 s and 51 are 1.02 s, so the two checks bracket the one-second life.
    Ref<SceneObject> alive = combine;
    Frames(49);
    EXPECT_TRUE(alive);
    Frames(2);
    EXPECT_FALSE(alive);
}

TEST_F(ControllerTest, DropSoundVolumeIsClampedToAFifth) {
    // Volumes are held between 0 and 0.2: 0.5 comes down to 0.2, -1 comes up to 0, and 2.6 / 13
    // sits on the upper edge.
    struct {
        float in, volume;
    } cases[] = {{0.5f, 0.2f}, {-1, 0}, {0.1f, 0.1f}, {0.2f, 0.2f}, {2.6f / 13, 0.2f}};
    for (auto& c : cases) {
        audio->SpawnDropSound(Vector3(), c.in);
        AudioSource* played = nullptr;
        for (auto& r : World::Get().activeScene().roots())
            if (r->name == "drop(Clone)") played = r->GetComponent<AudioSource>();
        ASSERT_NE(played, nullptr);
        EXPECT_FLOAT_EQ(played->volume, c.volume) << c.in;
        // Removed at once, because the next pass searches for the same name and must find only its
        // own copy.
        World::Get().DestroyImmediate(&played->gameObject());
    }
    // The volume is set on the copy; the template keeps its own.
    EXPECT_EQ(audio->dropSound->audioSource()->volume, 1.f);
}

TEST_F(ControllerTest, TurnOffAllSoundStopsEverySourceBelowTheController) {
    // Drops what SetUp built, so the audio member must not be used from here on.
    World::Get().Reset();
    SceneObject* root = World::Get().CreateObject("audio");
    SceneObject* a = World::Get().CreateObject("a", &root->transform());
    SceneObject* b = World::Get().CreateObject("b", &root->transform());
    for (SceneObject* o : {a, b}) {
        auto* s = o->AddComponent<AudioSource>();
        s->clip = "blip";
        s->loop = true;
    }
    // b is inactive during the controller's first frame and woken afterwards, so a list holding
    // just the sources active at set-up would miss it.
    b->SetActive(false);
    auto* ctl = root->AddComponent<AudioController>();
    Frame();
    b->SetActive(true);
    ASSERT_TRUE(a->GetComponent<AudioSource>()->isPlaying());
    ASSERT_TRUE(b->GetComponent<AudioSource>()->isPlaying());
    ctl->TurnOffAllSound();
    EXPECT_FALSE(a->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(b->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(GameAudioTest, EachPlayGetsAFreshPitchAroundTheSourcesOwn) {
    AudioObject* o = SoundObject("o", 1);
    Frame();
    std::vector<float> pitches;
    for (int i = 0; i < 20; ++i) {
        o->PlayAudioOnThisObject();
        pitches.push_back(o->audioSource()->pitch);
    }
    for (float p : pitches) {
        // The source's pitch is 1 and the default range reaches 0.2 either way.
        EXPECT_GE(p, 0.8f);
        EXPECT_LE(p, 1.2f);
    }
    EXPECT_NE(pitches[0], pitches[1]);
    // Always around the pitch read at set-up, never drifting from the last random one.
    EXPECT_LT(std::abs(std::accumulate(pitches.begin(), pitches.end(), 0.f) / 20 - 1.f), 0.1f);
    EXPECT_TRUE(o->audioSource()->isPlaying());
}

TEST_F(GameAudioTest, WithoutARangeThePitchStaysAsItIs) {
    AudioObject* o = SoundObject("o", 1.3f);
    o->randomPitchRange = 0;
    Frame();
    o->PlayAudioOnThisObject();
    o->PlayAudioOnThisObject();
    EXPECT_EQ(o->audioSource()->pitch, 1.3f);
    EXPECT_EQ(o->audioSource()->playCount(), 2);
}

TEST_F(GameAudioTest, ACopyMadeThisFramePlaysBeforeItsFirstFrame) {
    AudioObject* templ = SoundObject("t", 0.5f);
    AudioObject* copy = Instantiate(templ, Vector3(), Quaternion::identity());
    // No frame has run since the copy was made, so this call has to find the source and its pitch
    // of 0.5 by itself; the result stays within 0.2 of that.
    copy->PlayAudioOnThisObject();
    ASSERT_NE(copy->audioSource(), nullptr);
    EXPECT_TRUE(copy->audioSource()->isPlaying());
    EXPECT_GE(copy->audioSource()->pitch, 0.3f);
    EXPECT_LE(copy->audioSource()->pitch, 0.7f);
}

TEST_F(GameAudioTest, PlayWithPitchAndStopNeedASourceFoundAtSetUp) {
    AudioObject* o = SoundObject("o");
    o->PlayWithPitch(0.7f);  // before set-up: nothing
    EXPECT_FALSE(o->audioSource());
    Frame();
    o->PlayWithPitch(0.7f);
    EXPECT_EQ(o->audioSource()->pitch, 0.7f);
    EXPECT_TRUE(o->audioSource()->isPlaying());
    o->StopAudio();
    EXPECT_FALSE(o->audioSource()->isPlaying());

    // Here set-up does run but finds no source, and all three calls must still return quietly.
    SceneObject* bare = World::Get().CreateObject("bare");
    auto* none = bare->AddComponent<AudioObject>();
    Frame();
    none->PlayAudioOnThisObject();
    none->PlayWithPitch(2);
    none->StopAudio();
    EXPECT_EQ(none->audioSource(), nullptr);
}

TEST_F(GameAudioTest, VolumeRisesWithThePlayersDistanceFromThePoint) {
    SceneObject* player = World::Get().CreateObject("player");
    AudioSourceController::SetPlayerBody(&player->transform());
    SceneObject* point = World::Get().CreateObject("point");
    point->transform().SetPosition(Vector3(10, 0, 0));
    SceneObject* o = World::Get().CreateObject("fryer");
    o->AddComponent<AudioSource>()->playOnAwake = false;
    auto* ctl = o->AddComponent<AudioSourceController>();
    ctl->soundSourcePosition = &point->transform();
    // Volume is 0.2 + 0.4 * distance, capped at 1: x = 9.5 is 0.5 away and gives 0.4, while x = 12
    // reaches 1 and x = 14 stays there.
    struct {
        float x, volume;
    } cases[] = {{10, 0.2f}, {11, 0.6f}, {12, 1}, {14, 1}, {9.5f, 0.4f}};
    for (auto& c : cases) {
        player->transform().SetPosition(Vector3(c.x, 0, 0));
        Frame();
        EXPECT_FLOAT_EQ(ctl->distance, std::abs(c.x - 10));
        EXPECT_FLOAT_EQ(o->GetComponent<AudioSource>()->volume, c.volume) << c.x;
    }
}

TEST_F(GameAudioTest, ThePlayerCanBeFoundByItsTag) {
    SceneObject* player = World::Get().CreateObject("body");
    // SetPlayerBody is not called here, so the tag is the way to the player. One unit away gives
    // 0.2 + 0.4 = 0.6.
    player->tag = "Player";
    player->transform().SetPosition(Vector3(0, 0, 1));
    SceneObject* o = World::Get().CreateObject("radio");
    auto* source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* ctl = o->AddComponent<AudioSourceController>();
    ctl->soundSourcePosition = &o->transform();
    Frame();
    EXPECT_FLOAT_EQ(ctl->distance, 1);
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
}

TEST_F(GameAudioTest, WithoutASourceTheControllerDoesNothing) {
    SceneObject* player = World::Get().CreateObject("player");
    AudioSourceController::SetPlayerBody(&player->transform());
    SceneObject* o = World::Get().CreateObject("empty");
    auto* ctl = o->AddComponent<AudioSourceController>();
    ctl->soundSourcePosition = &o->transform();
    player->transform().SetPosition(Vector3(3, 0, 0));
    Frame();
    // The player is 3 units away, so a 0 shows that the distance is not even measured without a
    // source.
    EXPECT_EQ(ctl->distance, 0.f);
}
