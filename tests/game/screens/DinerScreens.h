#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/data/SceneManager.h"
#include "engine/loc/Localization.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/text/Utf8.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/PlayerController.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/story/ReactionController.h"
#include "game/ui/EndScreens.h"
#include "game/ui/InterstitialAds.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UIController.h"
#include "tests/support/GameScope.h"
#include "tests/support/SceneJson.h"

// The diner's interface as a designer places it: the interface controller with its fade screen,
// line, panels and crosshair, the main menu and end screens beside it, the game manager with the
// menu viewpoint and the counter, the player, the phone controls, reactions, audio, dialogs,
// language, the customer queue with one guest for every day, the endless countdown and the
// restart helper.
inline const std::string kDinerScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "MenuView", "position": [-4, 1, -2], "rotation": [0, 200, 0]},
  {"name": "Counter", "position": [2, 1, 3], "rotation": [0, 90, 0]},
  {"name": "GameManager", "components": [{"type": "GameManager", "gameMode": "Story",
      "startingPos": {"ref": "Counter"}, "mainMenuPos": {"ref": "MenuView"}}]},
  )" + PhoneJson("Controls") + ",\n  " + PlayerRigJson(R"("interactableMask": 320, "pointMask": -1)") + R"(,
  {"name": "Reactions", "components": [{"type": "ReactionController"}]},
  {"name": "Audio", "components": [{"type": "AudioController"}]},
  {"name": "Dialogs", "components": [{"type": "DialogController", "letterShowSpeed": 0.02}]},
  {"name": "Language", "components": [{"type": "LanguageController"}]},
  {"name": "Restart", "components": [{"type": "EndlessRestartHelper"}]},
  {"name": "Guest", "active": false, "components": [{"type": "Customer"}]},
  {"name": "Door", "position": [0, 0, 9]},
  {"name": "Queue", "components": [{"type": "CustomersController", "startPos": {"ref": "Door"},
      "allCustomers": [{"ref": "Guest", "component": "Customer"}],
      "days": [{"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]},
               {"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]},
               {"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]},
               {"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]},
               {"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]},
               {"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]},
               {"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]}]}]},
  {"name": "Hud", "children": [
      {"name": "Countdown", "active": false, "components": [{"type": "CanvasGroup"}, {"type": "Text"}]},
      {"name": "OrderAndTime", "active": false, "children": [
         {"name": "Orders", "components": [{"type": "Text"}]},
         {"name": "Elapsed", "components": [{"type": "Text"}]}]}]},
  {"name": "Timer", "components": [{"type": "TimerController",
      "timerText": {"ref": "Hud/Countdown", "component": "Text"},
      "ordersText": {"ref": "Hud/OrderAndTime/Orders", "component": "Text"},
      "timeElapsed": {"ref": "Hud/OrderAndTime/Elapsed", "component": "Text"},
      "OrderAndTimeObj": {"ref": "Hud/OrderAndTime"}}]},
  {"name": "UI", "components": [
      {"type": "UIController",
       "crosshair": {"ref": "UI/Crosshair"},
       "fadeScreen": {"ref": "UI/Fade", "component": "CanvasGroup"},
       "fadeScreenTextNormal": {"ref": "UI/Fade/Line", "component": "Text"},
       "mainMenuScreen": {"ref": "UI/MainMenu"},
       "settingsScreen": {"ref": "UI/Settings"},
       "pauseMenu": {"ref": "UI/Pause"},
       "cookBook": {"ref": "UI/CookBook", "component": "CanvasGroup"},
       "continueBtn": {"ref": "UI/MainMenu/Continue"}},
      {"type": "MainMenu"},
      {"type": "EndScreens"}],
   "children": [
      {"name": "Crosshair"},
      {"name": "MainMenu", "active": false, "children": [{"name": "Continue"}]},
      {"name": "Settings", "active": false},
      {"name": "Pause", "active": false, "components": [{"type": "PauseMenu"}]},
      {"name": "CookBook", "active": false, "components": [{"type": "CanvasGroup"}]},
      {"name": "Fade", "components": [{"type": "CanvasGroup", "alpha": 1}], "children": [
         {"name": "Line", "components": [{"type": "Text"}]}]}]}
]})";

// Every prefix of `text` in code points, growing one character at a time and shrinking back:
// what the fade line shows while a title is typed and erased.
inline std::vector<std::string> TypedAndErased(const std::string& text) {
    const std::u32string cps = Utf8::Decode(text);
    std::vector<std::string> out{""};
    for (size_t n = 1; n <= cps.size(); ++n) out.push_back(Utf8::Encode(cps.substr(0, n)));
    for (size_t n = cps.size(); n-- > 0;) out.push_back(Utf8::Encode(cps.substr(0, n)));
    return out;
}

// One frame as the player would see it.
struct ScreenSample {
    double time = 0;
    float alpha = 0;
    bool blocking = false;
    std::string line;
    bool playerBlocked = false;
    bool menuShown = false;
    bool crosshairShown = false;
    bool hasInterface = false;
    bool customerPresent = false;
};

struct TimedReaction {
    double time;
    std::string id;
};

// The diner scene written into a content folder of its own (the shipped content linked beside it),
// so that the scene can reload itself by name; a string table with the screens' entries in
// English, Korean and Arabic; every frame sampled and every reaction and log line recorded.
class DinerScreens : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kKorean = 9, kArabic = 14;
    static constexpr const char* kSceneName = "ScreensDiner";
    static inline const std::string kDayAr = "\u0627\u0644\u064a\u0648\u0645";
    static inline const std::string kDayKo = "\uc81c";
    static inline const std::string kDiedAr = "\u0644\u0642\u062f \u0645\u062a";
    static inline const std::string kDiedKo = "\ub2f9\uc2e0\uc740 \uc8fd\uc5c8\uc2b5\ub2c8\ub2e4";
    static inline const std::string kSurvivedAr = "\u0644\u0642\u062f \u0646\u062c\u0648\u062a \u0644\u0645\u062f\u0629";
    static inline const std::string kSurvivedKo = "\uc0dd\uc874 \uc2dc\uac04";

    void SetUp() override {
        originalContent = Content::Dir();
        WriteContent();
        Localization::Initialize((root / "loc").string());
        logListener = Debug::AddListener([this](const std::string& m, LogType) { log.push_back({Time::time(), m}); });
    }

    void TearDown() override { Debug::RemoveListener(logListener); }

    void WriteContent() {
        root = std::filesystem::path(NG_TEST_ARTIFACTS) / ("screens-content" + std::string("-") + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "loc");
        for (const auto& entry : std::filesystem::directory_iterator(originalContent)) {
            const std::string name = entry.path().filename().string();
            if (name != "scenes" && name != "loc") std::filesystem::create_directory_symlink(entry.path(), root / name);
        }
        std::ofstream(root / "scenes" / (std::string(kSceneName) + ".json")) << kDinerScene;
        std::ofstream csv(root / "loc" / "LocTable.csv");
        csv << "Key,en,fr,de,ru,es,pt-BR,it,ja,zh-Hans,ko,pl,tr,uk,nl,ar,cs,sr-Cyrl\n";
        auto row = [&](const std::string& key, const std::string& ko, const std::string& ar) {
            csv << key << "," << key << ",,,,,,,," << "," << ko << ",,,,," << ar << ",,\n";
        };
        row("Day", kDayKo, kDayAr);
        row("You died", kDiedKo, kDiedAr);
        row("You survived for", kSurvivedKo, kSurvivedAr);
        csv.close();
        Content::SetDir(root.string());
    }

    // Loads the diner as the game does at start, in the language stored under "languagePref".
    void LoadDiner() {
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow(kSceneName, &error)) << error;
        Hook();
    }

    // Loads the diner and lets the main menu fade in.
    void OpenMenu() {
        LoadDiner();
        Seconds(0.6f);
        ASSERT_TRUE(MainMenu::instance && MainMenu::instance->menuOpen());
    }

    void Hook() {
        if (!ReactionController::instance || ReactionController::instance == hooked) return;
        hooked = ReactionController::instance;
        hooked->reactionEvent.AddListener([this](const std::string& id) { reactions.push_back({Time::time(), id}); });
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            World::Get().Step(kFrame);
            Hook();
            samples.push_back(Sample());
        }
    }
    void Seconds(float s) { Frame(int(s / kFrame + 0.5)); }
    // Steps until `done` holds; false when it did not within `limit` seconds.
    bool Until(const std::function<bool()>& done, float limit) {
        for (int i = 0; i < int(limit / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    static ScreenSample Sample() {
        ScreenSample s;
        s.time = Time::time();
        s.playerBlocked = PlayerController::blockGlobal;
        s.customerPresent = CustomersController::instance && CustomersController::instance->GetCurrentCustomer();
        if (UIController* ui = UIController::instance) {
            s.hasInterface = true;
            if (CanvasGroup* g = ui->fadeScreen.get()) {
                s.alpha = g->alpha;
                s.blocking = g->blocksRaycasts;
            }
            if (TextGraphic* t = ui->fadeScreenTextNormal.get()) s.line = t->text;
            s.menuShown = ui->mainMenuScreen && ui->mainMenuScreen->activeSelf();
            s.crosshairShown = ui->crosshair && ui->crosshair->activeSelf();
        }
        return s;
    }

    static std::string Line() { return Sample().line; }

    double ReactionTime(const std::string& id, double after = -1) const {
        for (const auto& r : reactions)
            if (r.id == id && r.time > after) return r.time;
        return -1;
    }
    int ReactionCount(const std::string& id) const {
        int n = 0;
        for (const auto& r : reactions) n += r.id == id;
        return n;
    }
    int LogCount(const std::string& line) const {
        int n = 0;
        for (const auto& [t, l] : log) n += l == line;
        return n;
    }
    // When the first customer of the run came, or -1.
    double FirstCustomerTime(double since) const {
        for (const auto& s : samples)
            if (s.time > since && s.customerPresent) return s.time;
        return -1;
    }
    int AdsAsked() const { return LogCount(InterstitialAds::notReadyMessage()); }

    // The distinct texts the fade line showed from `since` on, in order.
    std::vector<std::string> LinesSince(double since) const {
        std::vector<std::string> out;
        for (const auto& s : samples)
            if (s.time > since && (out.empty() || out.back() != s.line)) out.push_back(s.line);
        return out;
    }

    std::filesystem::path root;
    std::string originalContent;
    std::vector<ScreenSample> samples;
    std::vector<TimedReaction> reactions;
    std::vector<std::pair<double, std::string>> log;
    ReactionController* hooked = nullptr;
    int logListener = 0;
    // The game as it starts: the player held until the diner lets go.
    GameScope scope{1, true};
};
