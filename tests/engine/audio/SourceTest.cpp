/*
 * Checks the playback state, clip time and volume of audio sources, mostly on the null output,
 * where sound advances only as the world is stepped. A typical test registers a silent clip under
 * a name, gives that name to a source, plays it and steps frames of known length. Volumes are
 * computed when asked for, so those tests need no frame. The tests under AudioOutput do without
 * the fixture, because they start the output themselves.
 */
#include <cstdlib>

#include "AudioFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"

using SourceTest = AudioFixture;

TEST_F(SourceTest, PlaysToTheEndOfTheClipOnTheNullOutput) {
    Clip("half", 0.5f);
    AudioSource* s = Source("half");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frame(0.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-5);
    // 0.4 s and then 0.6 s, past the end of the 0.5 s clip: the source stops by itself and its
    // time goes back to 0.
    Frame(0.2);
    Frame(0.2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
}

TEST_F(SourceTest, TimeFollowsPitchAndLoopsWrap) {
    Clip("one", 1.f);
    AudioSource* s = Source("one");
    s->loop = true;
    s->pitch = 2;
    s->Play();
    // 0.6 s at pitch 2 is 1.2 s of clip, which wraps to 0.2 in a loop of 1 s.
    Frame(0.3);
    Frame(0.3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
}

TEST_F(SourceTest, SoundKeepsPlayingWhileGameTimeIsStopped) {
    Clip("one", 1.f);
    AudioSource* s = Source("one");
    Time::SetTimeScale(0);
    s->Play();
    Frame(0.25);
    EXPECT_NEAR(s->time(), 0.25f, 1e-5);
}

TEST_F(SourceTest, PauseHoldsTheTimeAndStopRewinds) {
    Clip("one", 1.f);
    AudioSource* s = Source("one");
    s->Play();
    Frame(0.2);
    s->Pause();
    Frame(0.2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-5);
    s->UnPause();
    Frame(0.1);
    EXPECT_NEAR(s->time(), 0.3f, 1e-5);
    // Play on a source that is already playing starts it over and counts as a second play.
    s->Play();
    EXPECT_EQ(s->time(), 0.f);
    EXPECT_EQ(s->playCount(), 2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, PlayOnAwakeStartsWithTheObjectAndDeactivationStops) {
    Clip("one", 1.f);
    SceneObject* o = World::Get().CreateObject("o");
    // Deactivated before the component is added, so that the clip can be named before the source
    // wakes. Activation then starts it at once, without a frame.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = "one";
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, ASourceGivenItsClipAfterBeingAddedStillPlaysOnAwake) {
    Clip("one", 1.f);
    auto* s = World::Get().CreateObject("o")->AddComponent<AudioSource>();
    s->clip = "one";
    // The source was added to an active object while it had no clip, so the start has to wait for
    // the next frame, and must happen just once.
    EXPECT_FALSE(s->isPlaying());
    Frame();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playCount(), 1);
}

TEST_F(SourceTest, AMissingClipPlaysNothingAndIsReportedOnce) {
    AudioSource* s = Source("no-such-sound");
    s->Play();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no-such-sound"), std::string::npos);
}

TEST_F(SourceTest, MixerGroupsScaleTheVolume) {
    Clip("one", 1.f);
    AudioSource* ui = Source("one");
    ui->output = "UISounds";
    ui->volume = 0.5f;
    AudioSource* game = Source("one");
    game->output = "Sound";
    AudioMixer& m = AudioMixer::Main();
    ASSERT_TRUE(m.SetFloat("master", 20 * std::log10(0.5f)));
    ASSERT_TRUE(m.SetFloat("sound", -80));
    // 0.5 of its own volume times 0.5 from master. Silencing Sound does not reach UISounds, as
    // neither group is below the other.
    EXPECT_NEAR(ui->mixedVolume(), 0.25f, 1e-5);
    EXPECT_EQ(game->mixedVolume(), 0.f);
    ui->mute = true;
    EXPECT_EQ(ui->mixedVolume(), 0.f);
}

TEST_F(SourceTest, PositionedSourcesFadeWithDistanceFromTheListener) {
    Clip("one", 1.f);
    SceneObject* cam = World::Get().CreateObject("camera");
    cam->AddComponent<AudioListener>();
    AudioSource* flat = Source("one");
    AudioSource* placed = Source("one");
    placed->spatialBlend = 1;
    placed->minDistance = 2;
    placed->maxDistance = 20;
    // Full volume up to minDistance, then minDistance / distance: 2 / 4 = 0.5 and 2 / 10 = 0.2.
    // From maxDistance on the level stays at 2 / 20 = 0.1 and does not fall to silence.
    struct {
        float distance, placed;
    } cases[] = {{0, 1}, {2, 1}, {4, 0.5f}, {10, 0.2f}, {20, 0.1f}, {100, 0.1f}};
    for (auto& c : cases) {
        placed->transform().SetPosition(Vector3(0, 0, c.distance));
        flat->transform().SetPosition(Vector3(0, 0, c.distance));
        EXPECT_NEAR(placed->audibleVolume(), c.placed, 1e-5) << c.distance;
        EXPECT_EQ(flat->audibleVolume(), 1.f) << c.distance;
    }
}

TEST_F(SourceTest, TheLastEnabledListenerHears) {
    SceneObject* a = World::Get().CreateObject("a");
    SceneObject* b = World::Get().CreateObject("b");
    auto* la = a->AddComponent<AudioListener>();
    auto* lb = b->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::main(), lb);
    b->SetActive(false);
    EXPECT_EQ(AudioListener::main(), la);
}

TEST_F(SourceTest, CopiesKeepTheirSettings) {
    Clip("one", 1.f);
    AudioSource* s = Source("one");
    s->volume = 0.3f;
    s->pitch = 1.5f;
    s->loop = true;
    s->output = "Sound";
    s->spatialBlend = 1;
    SceneObject* copy = World::Get().Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip, "one");
    EXPECT_EQ(c->volume, 0.3f);
    EXPECT_EQ(c->pitch, 1.5f);
    EXPECT_TRUE(c->loop);
    EXPECT_EQ(c->output, "Sound");
    EXPECT_EQ(c->spatialBlend, 1.f);
}

TEST(AudioOutput, TheNullOutputIsAnnouncedOnce) {
    std::vector<std::string> logged;
    int id = Debug::AddListener([&](const std::string& m, LogType) { logged.push_back(m); });
    Audio::Init(true);
    Audio::Init(true);
    EXPECT_TRUE(Audio::isNullOutput());
    Audio::Shutdown();
    Debug::RemoveListener(id);
    // The whole list is compared, so Shutdown must not log anything either.
    EXPECT_EQ(logged, (std::vector<std::string>{"Audio: headless run, sounds play into the null output"}));
}

// OpenAL Soft's own silent driver: a real device, so the OpenAL path runs everywhere.
TEST(AudioOutput, SourcesPlayThroughAnOpenAlDevice) {
    // Has to be set before Init, since OpenAL Soft reads it when it looks for a device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    EngineScope scope;
    Audio::Init(false);
    if (Audio::isNullOutput()) {
        GTEST_SKIP() << "OpenAL could not open its null driver here";
    }
    World::Get().AddSystem(&AudioSystem::Get());
    // 4410 samples at 44100 a second last 0.1 s: still playing after 0.05 s, finished after 0.15
    // s.
    auto clip = std::make_shared<AudioClip>("tone", std::vector<float>(4410, 0.25f), 44100);
    SceneObject* o = World::Get().CreateObject("o");
    o->AddComponent<AudioListener>();
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->spatialBlend = 1;
    s->Play();
    World::Get().Step(0.05);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NE(clip->buffer(), 0u);
    World::Get().Step(0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, TheSoundLogNamesEachSoundThatStartsAndOnlyWhenAskedFor) {
    Clip("bell", 0.5f);
    Clip("drone", 2.f);
    AudioSource* bell = Source("bell");
    bell->Play();
    Audio::SetLogPlays(true);
    bell->Play();
    bell->Play();
    Source("drone", true);
    Source("nothing")->Play();
    Frame();
    Audio::SetLogPlays(false);
    bell->Play();
    std::vector<std::string> sounds;
    for (const std::string& line : logged)
        if (line.rfind("Sound ", 0) == 0) sounds.push_back(line);
    // Left out are the plays before and after logging was on and the source whose clip does not
    // exist. The drone was never played by hand; it started on awake during the frame.
    EXPECT_EQ(sounds, (std::vector<std::string>{"Sound bell", "Sound bell", "Sound drone"}));
}
