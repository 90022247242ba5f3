/*
 * Plays out walking, dropping, breaking and placing in a simulated kitchen and checks which sounds
 * result and how loud they are. Set-up gives the player a looping footstep source and the audio
 * controller two template sounds. Drop and combine sounds show up as clones of those templates, so
 * the tests search the world for them by name. Simulated time has to pass between an action and
 * its check, since impacts come from physics and finished copies need time to go.
 */
#include <algorithm>
#include <memory>

#include "PlayerScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioObject.h"
#include "game/flow/GameManager.h"

namespace {

constexpr int kMetalLayer = 9;

// Footstep loops and the one-shot sounds of grab objects.
class Sounds : public PlayerScene {
protected:
    AudioController* audio = nullptr;
    AudioObject* dropTemplate = nullptr;
    AudioObject* combineTemplate = nullptr;
    AudioSource* steps = nullptr;

    void SetUp() override {
        PlayerScene::SetUp();
        // Each clip holds 8000 samples at 8000 a second, so it lasts one second; the waits in the
        // tests rely on that length.
        for (const char* clip : {"steps_metal", "steps_tile", "thud"})
            AudioClip::Register(std::make_shared<AudioClip>(clip, std::vector<float>(8000, 0.0f), 8000));
        audio = World::Get().CreateObject("Audio")->AddComponent<AudioController>();
        dropTemplate = Sound("Drop");
        combineTemplate = Sound("Combine");
        audio->dropSound = dropTemplate;
        audio->grabObjectCombineSound = combineTemplate;

        steps = player->gameObject().AddComponent<AudioSource>();
        steps->playOnAwake = false;
        steps->loop = true;
        player->stepsAudio = steps;
        player->walkMetal = "steps_metal";
        player->walkTile = "steps_tile";
        SceneObject* feet = World::Get().CreateObject("Feet", &player->transform());
        feet->transform().SetLocalPosition({0, -1, 0});
        feet->transform().SetLocalScale({0.3f, 0.2f, 0.3f});
        player->stepCube = &feet->transform();
        player->playerMask = 1 << kMetalLayer;
        // The plate spans z from -9 to -5 with its top at height 0, level with the floor, so a
        // player walking backwards from the origin meets no ledge.
        SceneObject* plate = Box("Metal floor", {0, -0.5f, -7}, {4, 1, 4});
        plate->SetLayer(kMetalLayer);
        Frame();
    }

    void TearDown() override {
        PlayerScene::TearDown();
        AudioClip::ClearLibrary();
    }

    AudioObject* Sound(const char* name) {
        SceneObject* o = World::Get().CreateObject(name);
        auto* source = o->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = "thud";
        return o->AddComponent<AudioObject>();
    }

    // Volumes of the live copies of a sound template.
    std::vector<float> Copies(const AudioObject* sound) const {
        std::vector<float> out;
        // The templates are AudioObjects in the world as well, so they are left out by pointer;
        // the name then tells drop copies from combine copies.
        for (AudioObject* a : World::Get().FindObjectsOfType<AudioObject>())
            if (a != dropTemplate && a != combineTemplate && a->gameObject().name == sound->gameObject().name + "(Clone)")
                out.push_back(a->audioSource()->volume);
        return out;
    }
};

TEST_F(Sounds, FootstepsFollowTheFloorAndAreSilentStandingStill) {
    Frame();
    EXPECT_EQ(steps->clip, "steps_tile");
    EXPECT_FLOAT_EQ(steps->volume, 0);
    int plays = steps->playCount();

    Key(KeyCode::S, true);
    Frame(10);
    EXPECT_FLOAT_EQ(steps->volume, 0.5f);
    // Starting to walk only raises the volume of a loop that is already playing; the change of
    // floor is what starts a new play.
    EXPECT_EQ(steps->playCount(), plays);
    Seconds(0.6f);
    EXPECT_EQ(steps->clip, "steps_metal");
    EXPECT_EQ(steps->playCount(), plays + 1);
    Key(KeyCode::S, false);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(steps->volume, 0);
    EXPECT_EQ(steps->playCount(), plays + 1);

    Key(KeyCode::W, true);
    PlayerController::blockGlobal = true;
    Frame(5);
    EXPECT_FLOAT_EQ(steps->volume, 0);
}

TEST_F(Sounds, ImpactsMakeADropSoundScaledBySpeedUnlessTooSoftOrOnAStation) {
    SceneObject* station = Box("Counter station", {6, 0.25f, 0}, {1, 0.5f, 1});
    station->AddComponent<TriggerObject>();
    struct Case {
        const char* name;
        Vector3 from;
        float loudest;  // 0: silent
    };
    // The tin's half height is 0.1, so a start at 0.1 + h falls h. Falling 0.46 gives about 3.0
    // units a second, and 3.0 / 13 = 0.23 is capped at 0.2; falling 0.1 gives 1.4, so 1.4 / 13 =
    // 0.108. The counter's top is at 0.5, so its tin falls the same 0.46 and only the station
    // explains the silence.
    const std::vector<Case> cases = {
        {"hard, clamped", {3, 0.1f + 0.46f, 3}, 0.2f},
        {"light", {3, 0.1f + 0.1f, 3}, 1.4f / 13},
        {"set down", {3, 0.1f, 3}, 0},
        {"onto a station", {6, 0.6f + 0.46f, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabObject* g = Grabbable("Tin", c.from);
        Seconds(0.5f);
        std::vector<float> v = Copies(dropTemplate);
        if (c.loudest == 0) {
            EXPECT_TRUE(v.empty());
        } else {
            ASSERT_FALSE(v.empty());
            EXPECT_NEAR(*std::max_element(v.begin(), v.end()), c.loudest, 0.02f);
        }
        Destroy(&g->gameObject());
        // Outlasts the one-second clip, so copies from this case are gone before the next one
        // counts.
        Seconds(1.1f);
    }
}

TEST_F(Sounds, ABreakableObjectIsSilentWhenBreakingIsSwitchedOff) {
    auto* gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
    gm->canBreakStuff = false;
    // A Ref turns false once its object is destroyed, so it can show that the plate survived the
    // fall.
    Ref<GrabObject> plate = Grabbable("Plate", {3, 0.1f + 0.46f, 3});
    plate->breakable = true;
    Seconds(0.5f);
    EXPECT_TRUE(plate);
    EXPECT_TRUE(Copies(dropTemplate).empty());
}

TEST_F(Sounds, BreakingPlaysTheBreakSoundDetachedFromTheObject) {
    GrabObject* plate = Grabbable("Plate", {3, 0.1f + 0.46f, 3});
    plate->breakable = true;
    SceneObject* fx = World::Get().CreateObject("Shards", &plate->transform());
    fx->AddComponent<ParticleSystem>()->playOnAwake = false;
    plate->breakParticle = fx->GetComponent<ParticleSystem>();
    AudioObject* crash = Sound("Crash");
    // As a child of the plate the sound would be destroyed with it unless breaking detaches it
    // first.
    crash->transform().SetParent(&plate->transform(), false);
    plate->breakSound = crash;
    Ref<AudioObject> sound = crash;
    Seconds(0.5f);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->transform().parent(), nullptr);
    EXPECT_TRUE(sound->audioSource()->isPlaying());
    Seconds(2);
    EXPECT_FALSE(sound);
}

TEST_F(Sounds, PlacingPlaysTheCombineSoundOnce) {
    GrabObject* bun = Grabbable("Bun", {3, 0.1f, 3});
    Transform& place = World::Get().CreateObject("Place")->transform();
    place.SetPosition({3, 0.1f, 3});
    Frame(3);
    bun->SetOnPlace(&place, nullptr, false);
    Frame(2);
    EXPECT_EQ(Copies(combineTemplate).size(), 1u);
    EXPECT_TRUE(Copies(dropTemplate).empty());
}

}  // namespace
