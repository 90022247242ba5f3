/*
 * Runs EndlessRestartHelper against a small scene written to disk and checks what is left after a
 * finished reload, a shutdown in the middle of one and a reload that fails. The scene holds a stub
 * interface that notes its calls and counts its instances in static members, because a reload
 * replaces the object itself. The fixture writes the scene, points Content at it, loads it and
 * resets the call records; a test then asks for a restart and steps World until the effects show.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/EndlessRestartHelper.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreens.h"
#include "tests/support/GameScope.h"

// The interface of the test scene: starts runs as the main menu does and records the calls.
class RestartScreens : public Behaviour, public GameScreens {
public:
    // Static because a reload builds a new component and the record has to span the old and the
    // new one.
    static inline std::vector<std::string> calls;
    // Counts Awake calls. Load() sets it to 1 for the scene it has just loaded, so 2 means exactly
    // one reload since then.
    static inline int created = 0;
    // Counts instances from constructor to destructor, whether awakened or not, so a half-built
    // scene shows up as well.
    static inline int alive = 0;
    RestartScreens() { ++alive; }
    ~RestartScreens() override { --alive; }
    void Awake() override {
        current = this;
        ++created;
    }
    // The pointer is cleared only while it still names this object, so an old interface destroyed
    // after its replacement has awakened does not unregister the new one.
    void OnDestroy() override {
        if (current == this) current = nullptr;
    }
    void SetCrosshair(bool) override {}
    void ForceDisableInteractText() override {}
    void CallOverEndlessMode() override {}
    void YouDiedRestart() override {}
    void EndCredit() override {}
    void StartEndlessMode() override { Start(GameModes::Endless, "endless"); }
    void StartRelaxMode() override { Start(GameModes::Relaxing, "relax"); }
    void SetFadeScreenAlpha(float a) override { calls.push_back("fade " + std::to_string(a)); }

private:
    void Start(GameModes mode, const char* name) {
        if (GameManager::instance) GameManager::instance->gameMode = mode;
        calls.push_back(name);
    }
};

NG_TYPE(RestartScreens, Behaviour) {}

namespace {

class RestartTest : public ::testing::Test {
protected:
    GameScope scope;
    void SetUp() override {
        NgRegister_RestartScreens();
        // The process id keeps test processes that run side by side out of each other's directory.
        // The files are rewritten for each test, which matters because one test deletes Run.json.
        auto dir = std::filesystem::path(NG_TEST_ARTIFACTS) / ("restart-content" + std::string("-") + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Run"]})";
        // A second restart helper in the scene stands for the one every reload brings along.
        std::ofstream(dir / "scenes" / "Run.json") << R"({"objects": [
            {"name": "GameManager", "components": [{"type": "GameManager", "gameMode": "Endless"}]},
            {"name": "Interface", "components": [{"type": "RestartScreens"}]},
            {"name": "Restart", "components": [{"type": "EndlessRestartHelper"}]},
            {"name": "Audio", "components": [{"type": "AudioController"}]},
            {"name": "Player", "components": [{"type": "PlayerController"}]}
        ]})";
        Content::SetDir(dir.string());
        SceneManager::LoadBuildList();
        Load();
    }
    void Load() {
        World::Get().Reset();
        // Cleared before loading, so that the helper of the coming scene is the one this pointer
        // ends up naming.
        EndlessRestartHelper::instance = nullptr;
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Run", &error)) << error;
        RestartScreens::calls.clear();
        RestartScreens::created = 1;
        World::Get().Step(1.0 / 60);
    }
    // Frames until the run has been started again (or a generous limit).
    int StepUntilStarted() {
        for (int i = 1; i <= 300; ++i) {
            World::Get().Step(1.0 / 60);
            for (auto& c : RestartScreens::calls)
                if (c == "endless" || c == "relax") return i;
        }
        return -1;
    }
    static float SoundLevel() {
        float db = 0;
        AudioMixer::Main().GetFloat("sound", db);
        return db;
    }

};

TEST_F(RestartTest, ARestartReloadsTheSceneOnceAndStartsTheSameMode) {
    struct Case {
        GameModes mode;
        const char* started;
    };
    // Endless restarts as endless; the other two modes, Story included, come back as relaxing.
    for (const Case& c : {Case{GameModes::Endless, "endless"}, Case{GameModes::Relaxing, "relax"}, Case{GameModes::Story, "relax"}}) {
        SCOPED_TRACE(int(c.mode));
        Load();
        ASSERT_NE(EndlessRestartHelper::instance, nullptr);
        EndlessRestartHelper* helper = EndlessRestartHelper::instance;
        // A Ref turns false once its object is destroyed, which is how the check after the reload
        // can tell that the old manager is gone.
        Ref<GameManager> before(GameManager::instance);
        before->gameMode = c.mode;

        helper->RestartEndlessMode();
        EXPECT_EQ(SoundLevel(), AudioMixer::kSilence);
        World::Get().Step(1.0 / 60);
        // This second request arrives while the first is still running and must be dropped. The
        // exact call list, with one fade and one start, and the count of 2 below would show a
        // second reload.
        helper->RestartEndlessMode();
        ASSERT_GT(StepUntilStarted(), 0);
        EXPECT_EQ(RestartScreens::calls, (std::vector<std::string>{"fade 1.000000", c.started}));
        EXPECT_EQ(RestartScreens::created, 2);
        EXPECT_FALSE(before);
        ASSERT_NE(GameManager::instance, nullptr);
        EXPECT_EQ(GameManager::instance->gameMode, c.mode == GameModes::Endless ? GameModes::Endless : GameModes::Relaxing);
        EXPECT_EQ(SoundLevel(), AudioMixer::kSilence);
        // The helper that ran the restart is the only one left.
        EXPECT_EQ(FindObjectsOfType<EndlessRestartHelper>(), (std::vector<EndlessRestartHelper*>{helper}));
        EXPECT_EQ(EndlessRestartHelper::instance, helper);
        EXPECT_FALSE(helper->isRestarting());

        // The ignored request is not remembered for later, and the next run can restart again.
        for (int i = 0; i < 60; ++i) World::Get().Step(1.0 / 60);
        EXPECT_EQ(RestartScreens::created, 2);
        RestartScreens::calls.clear();
        helper->RestartEndlessMode();
        ASSERT_GT(StepUntilStarted(), 0);
        EXPECT_EQ(RestartScreens::created, 3);
    }
}

// Quitting while the restart reloads the scene: its half-built copy goes with the reset, in the
// shutdown's order, and the restart never finishes into the world that is gone.
TEST_F(RestartTest, QuittingDuringTheReloadTakesTheHalfBuiltSceneAlong) {
    // Building one object per frame stretches the reload, so three frames reach the interface,
    // second in Run.json, but not the end of the list.
    SceneManager::objectsPerFrame = 1;
    EndlessRestartHelper::instance->RestartEndlessMode();
    for (int i = 0; i < 3; ++i) World::Get().Step(1.0 / 60);
    ASSERT_TRUE(EndlessRestartHelper::instance->isRestarting());
    ASSERT_EQ(RestartScreens::alive, 2) << "the reload has built its interface but not finished";

    World::Get().Reset();
    EXPECT_EQ(RestartScreens::alive, 0);
    // Gives a restart that outlived the reset 30 frames to show itself by building an interface or
    // recording a call.
    for (int i = 0; i < 30; ++i) World::Get().Step(1.0 / 60);
    EXPECT_EQ(RestartScreens::alive, 0);
    EXPECT_TRUE(RestartScreens::calls.empty());
    EXPECT_EQ(GameManager::instance, nullptr);
}

TEST_F(RestartTest, ASceneThatCannotBeLoadedAgainIsLoggedAndTheRunStays) {
    std::vector<std::string> logged;
    int id = Debug::AddListener([&](const std::string& m, LogType) { logged.push_back(m); });
    // The scene is already in memory, so deleting its file makes just the reload fail. The running
    // manager must then survive and the helper must leave its restarting state.
    std::filesystem::remove(std::filesystem::path(Content::Dir()) / "scenes" / "Run.json");
    Ref<GameManager> gm(GameManager::instance);
    EndlessRestartHelper::instance->RestartEndlessMode();
    for (int i = 0; i < 10; ++i) World::Get().Step(1.0 / 60);
    Debug::RemoveListener(id);
    EXPECT_TRUE(gm);
    EXPECT_TRUE(RestartScreens::calls.empty());
    EXPECT_FALSE(EndlessRestartHelper::instance->isRestarting());
    bool named = false;
    for (auto& l : logged) named |= l.find("EndlessRestartHelper") != std::string::npos && l.find("\"Run\"") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
