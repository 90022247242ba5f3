/*
 * Checks the text and the timing of the screens that end a run. The first tests call the static
 * line builders of EndScreens directly, with tables of inputs and exact strings. The fixture tests
 * start a mode from the menu, force a game over, a death or the credits, then step the game until
 * the screen, the player block or the scene changes, and measure when that happened. They read
 * shared singletons and the recorded samples and reactions, so each one notes a start time first
 * and looks only at what came after it.
 */
#include <regex>

#include "DinerScreens.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Leaderboard.h"
#include "engine/physics/Rigidbody.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/Utf8.h"
#include "game/core/GrabObject.h"
#include "game/flow/EndlessRestartHelper.h"

namespace {

// StartAndPlay has to come before HeldCup, because the cup is equipped through the
// PlayerController instance of the opened scene.
class EndScreensTest : public DinerScreens {
protected:
    // Starts a mode from the menu and plays until the day screen has handed over the player.
    void StartAndPlay(GameModes mode) {
        OpenMenu();
        // Taken before the mode starts, so that a NewDayStarted left from an earlier pass of the
        // same test does not satisfy the wait below.
        const double t0 = Time::time();
        if (mode == GameModes::Endless) MainMenu::instance->StartEndlessMode();
        else MainMenu::instance->StartTheGame();
        // 100 seconds outlasts the wait of up to 10 seconds and the 2.5 after it, so the countdown
        // cannot end the run before the test does.
        TimerController::instance->currentTimerInSeconds = 100;
        ASSERT_TRUE(Until([&] { return ReactionTime("NewDayStarted", t0) > 0 && Sample().alpha == 0; }, 10));
        Seconds(2.5f);
    }
    GrabObject* HeldCup() {
        SceneObject* o = World::Get().CreateObject("Cup");
        o->transform().SetPosition({0, 1.5f, 1});
        o->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>();
        auto* cup = o->AddComponent<GrabObject>();
        Frame();
        PlayerController::instance->EquipGrabObj(cup);
        return cup;
    }
};

// The fraction of a second is cut, not rounded: 59.9 gives 00:59. Hours appear once there are any:
// 3725.4 is 3600 + 2 * 60 + 5.4, so 01:02:05. Arabic and Korean both put the time before the
// entry, but only the Arabic entry goes through ArabicFixer.
TEST(SurvivedLine, ComposesTheEntryAndTheHighlightedTimeForEachLanguage) {
    const std::string ar = "\u0644\u0642\u062f \u0646\u062c\u0648\u062a \u0644\u0645\u062f\u0629";
    const std::string ko = "\uc0dd\uc874 \uc2dc\uac04";
    struct Case {
        float seconds;
        std::string entry;
        bool arabic, korean;
        std::string line;
    };
    const Case cases[] = {
        {59.9f, "You survived for", false, false, "You survived for: <color=#FFC749>00:59</color>"},
        {3725.4f, "You survived for", false, false, "You survived for: <color=#FFC749>01:02:05</color>"},
        {59.9f, ko, false, true, "<color=#FFC749>00:59</color> :" + ko},
        {3725.4f, ko, false, true, "<color=#FFC749>01:02:05</color> :" + ko},
        {59.9f, ar, true, false, "<color=#FFC749>00:59</color> :" + ArabicFixer::Fix(ar, true, true)},
        {3725.4f, ar, true, false, "<color=#FFC749>01:02:05</color> :" + ArabicFixer::Fix(ar, true, true)},
    };
    for (const Case& c : cases) {
        const std::string time = TimerController::getTimeFormat(c.seconds);
        EXPECT_EQ(EndScreens::SurvivedLine(c.entry, time, c.arabic, c.korean), c.line) << c.line;
    }
}

// Rank 0 means the run has no place, and the whole second line goes, its line break included. For
// Arabic each label is shaped by itself, so the tags and digits never pass through the fixer, and
// the two lines keep their order.
TEST(GameOverRecord, ShowsTheBestTimeAndTheRunsPlace) {
    struct Case {
        bool arabic, korean;
        int rank;
        std::string lines;
    } cases[] = {
        {false, false, 3, "Best time: <color=#FFC749>07:40</color>\nPlace: <color=#FFC749>#3</color>"},
        {false, false, 0, "Best time: <color=#FFC749>07:40</color>"},
        {false, true, 1, "<color=#FFC749>07:40</color> :Best time\n<color=#FFC749>#1</color> :Place"},
        {true, false, 2, "<color=#FFC749>07:40</color> :" + ArabicFixer::Fix("Best time", true, true) + "\n<color=#FFC749>#2</color> :" +
                             ArabicFixer::Fix("Place", true, true)},
    };
    for (const Case& c : cases) EXPECT_EQ(EndScreens::RecordLines("Best time", "07:40", "Place", c.rank, c.arabic, c.korean), c.lines);
}

TEST(GameOverRecord, TheRunJustEndedIsTheLastOfEqualTimes) {
    const std::vector<double> ranked{460, 300.5, 120, 120, 60};
    struct Case {
        double seconds;
        int place;
    } cases[] = {{460, 1}, {300.5, 2}, {120, 4}, {60, 5}, {30, 0}, {300.4, 0}};
    for (const Case& c : cases) EXPECT_EQ(EndScreens::PlaceOf(c.seconds, ranked), c.place) << c.seconds;
    EXPECT_EQ(EndScreens::PlaceOf(10, {}), 0);
}

TEST_F(EndScreensTest, GameOverShowsTheTimeSurvivedAndRestartsTheRun) {
    struct Case {
        int language;
        float elapsed;
        std::string line;
    };
    const Case cases[] = {
        {0, 3725.4f, "You survived for: <color=#FFC749>01:02:05</color>"},
        {kKorean, 59.9f, "<color=#FFC749>00:59</color> :" + kSurvivedKo},
        {kArabic, 59.9f, "<color=#FFC749>00:59</color> :" + ArabicFixer::Fix(kSurvivedAr, true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this the second pass, at 59.9 seconds, would rank behind the 3725.4 of the first
        // and the check for #1 would fail.
        Leaderboard::Main().Clear();
        PlayerPrefs::SetInt("languagePref", c.language);
        StartAndPlay(GameModes::Endless);
        GrabObject* cup = HeldCup();
        ASSERT_TRUE(PlayerController::instance->hasGrabObj());

        // The countdown runs out as it does in play.
        TimerController* timer = TimerController::instance;
        ASSERT_TRUE(timer->timerText->gameObject().activeInHierarchy());
        // The elapsed time feeds the line on the screen, while the countdown decides when the run
        // ends. Setting it just below zero changes nothing by itself, as the check on isGameOver
        // shows; the end has to come from a later frame.
        timer->timeElapsedValue = c.elapsed;
        timer->currentTimerInSeconds = -0.01f;
        ASSERT_FALSE(timer->isGameOver());
        ASSERT_TRUE(Until([&] { return timer->isGameOver(); }, 1));
        const double t0 = Time::time();
        EXPECT_FALSE(PlayerController::instance->hasGrabObj()) << "dropped as the game over begins";
        EXPECT_EQ(cup->transform().parent(), nullptr);
        EXPECT_TRUE(PlayerController::blockGlobal);
        EXPECT_FALSE(Sample().crosshairShown);

        ASSERT_TRUE(Until([&] { return !Line().empty(); }, 3));
        // The line is due 1.4 seconds after the game over. The record and the restart are both
        // measured from that same point, so kGameOverHold counts from the first line and already
        // includes kRecordDelay.
        EXPECT_NEAR(Time::time() - t0, 0.4 + 1, 0.05);
        EXPECT_EQ(Line(), c.line);
        EXPECT_EQ(Sample().alpha, 1);
        EXPECT_FALSE(EndlessRestartHelper::instance->isRestarting());
        // Then the record: this run was ranked as it ended.
        ASSERT_TRUE(Until([&] { return Line() != c.line; }, 2));
        EXPECT_NEAR(Time::time() - t0, 0.4 + 1 + EndScreens::kRecordDelay, 0.05);
        // A search from position 0 that returns 0 is a starts-with test: the record is added below
        // the survival line, after a blank line, and does not replace it.
        EXPECT_EQ(Line().rfind(c.line + "\n\n", 0), 0u) << Line();
        EXPECT_NE(Line().find("#1"), std::string::npos) << "the only run ranks first: " << Line();

        // Kept only for comparing: once the instance differs, the scene has been replaced. The
        // pointer is not followed after that.
        const GameManager* before = GameManager::instance;
        ASSERT_TRUE(Until([&] { return EndlessRestartHelper::instance->isRestarting(); }, 6));
        EXPECT_NEAR(Time::time() - t0, 0.4 + 1 + EndScreens::kGameOverHold, 0.05);

        // A fresh scene starts the next Endless run straight away, under a covered screen.
        const double restart = Time::time();
        // A new GameManager alone shows only the reload. The reaction sent after the restart shows
        // that the next run has begun as well.
        ASSERT_TRUE(Until([&] { return GameManager::instance != before && ReactionTime("TurnOffMusic", restart) > 0; }, 3));
        EXPECT_EQ(GameManager::instance->gameMode, GameModes::Endless);
        EXPECT_FALSE(MainMenu::instance->menuOpen());
        // Goes back over the recorded frames, from shortly after the game over to the new run, to
        // catch a single frame in which the scene change shows through. Frames without an
        // interface have no cover to measure and are skipped.
        for (const ScreenSample& s : samples)
            if (s.time > t0 + 0.45 && s.hasInterface) {
                EXPECT_GE(s.alpha, 0.95f) << s.time;
            }
        ASSERT_TRUE(Until([&] { return Sample().alpha == 0; }, 3));
        EXPECT_FALSE(PlayerController::blockGlobal);
    }
}

TEST_F(EndScreensTest, DeathDropsTheItemClosesThePanelsAndPutsThePlayerBackAtTheCounter) {
    PlayerPrefs::SetInt("languagePref", kArabic);
    StartAndPlay(GameModes::Story);
    PlayerController* player = PlayerController::instance;
    // Away from the counter and with zoom off, so that the position and canZoomPress checked at
    // the end can only come from the death sequence.
    player->transform().SetPosition({-6, 1, 5});
    player->SetCanZoomPress(false);
    HeldCup();
    UIController* ui = UIController::instance;
    ui->settingsScreen->SetActive(true);
    ui->pauseMenu->SetActive(true);
    ui->cookBook->gameObject().SetActive(true);

    const double t0 = Time::time();
    EndScreens::instance->YouDiedRestart();
    // No frame is stepped between YouDiedRestart and the checks down to the next wait, so all of
    // these effects have to happen inside the call.
    EXPECT_EQ(Sample().alpha, 1) << "covered at once";
    EXPECT_TRUE(Sample().blocking);
    EXPECT_FALSE(player->hasGrabObj()) << "dropped in the same frame";
    EXPECT_FALSE(ui->settingsScreen->activeSelf());
    EXPECT_FALSE(ui->pauseMenu->activeSelf());
    EXPECT_FALSE(ui->cookBook->gameObject().activeSelf());
    EXPECT_FALSE(Sample().crosshairShown);
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_TRUE(MainMenu::ScreenSequenceRunning());
    // The search starts a second early so that a reaction sent exactly at t0 lies inside it.
    EXPECT_EQ(ReactionTime("YouDied", t0 - 1), t0);

    ASSERT_TRUE(Until([&] { return ReactionTime("TurnOffKiller", t0) > 0; }, 8));
    const double killerOff = ReactionTime("TurnOffKiller", t0);
    // Shaped before it is typed: the erase takes exactly as many steps as the shaped text has characters.
    const std::string shaped = ArabicFixer::Fix(kDiedAr, true, true);
    // If shaping left the text as it was, the comparison below could not tell a shaped line from
    // an unshaped one.
    ASSERT_NE(shaped, kDiedAr);
    EXPECT_EQ(LinesSince(t0 - kFrame), TypedAndErased(shaped));
    double typed = -1, erased = -1;
    // Finds the first frame with text and then the first empty one after it; -1 stands for not
    // found yet. The empty frames before typing starts do not count as the erase, because typed
    // has to be set first.
    for (const ScreenSample& s : samples) {
        if (s.time <= t0) continue;
        if (typed < 0 && !s.line.empty()) typed = s.time;
        if (typed > 0 && erased < 0 && s.line.empty()) erased = s.time;
    }
    // One letter time after the last character goes, and no erase steps beyond it.
    EXPECT_NEAR(killerOff - erased, 0.05, 0.01);
    EXPECT_NEAR(player->transform().position().x, 2, 1e-3);
    EXPECT_NEAR(player->transform().position().z, 3, 1e-3);
    EXPECT_TRUE(PlayerController::blockGlobal);

    // The player gets control back one second after TurnOffKiller, while the cover still needs
    // until 1.4 seconds to clear. The two waits therefore have to stay in this order.
    ASSERT_TRUE(Until([&] { return !PlayerController::blockGlobal; }, 2));
    EXPECT_NEAR(Time::time() - killerOff, 1, 0.05);
    EXPECT_TRUE(Sample().crosshairShown);
    EXPECT_TRUE(player->canZoomPress);
    ASSERT_TRUE(Until([&] { return Sample().alpha == 0; }, 1));
    EXPECT_NEAR(Time::time() - killerOff, 1.4, 0.06);
    EXPECT_FALSE(Sample().blocking);
    EXPECT_FALSE(MainMenu::ScreenSequenceRunning());
    EXPECT_EQ(ReactionCount("YouDied"), 1);
    EXPECT_FALSE(EndlessRestartHelper::instance->isRestarting()) << "a death reloads nothing";
}

// A sequence that waited on scaled time would hang here, since the pause sets the time scale to 0.
// The death has to lift the pause and close its panels itself, from either panel.
TEST_F(EndScreensTest, ADeathWhileTheGameIsPausedRunsToItsEndAndGivesPlayBack) {
    for (bool settingsOpen : {false, true}) {
        SCOPED_TRACE(settingsOpen ? "settings opened from the pause" : "pause panel");
        StartAndPlay(GameModes::Story);
        UIController* ui = UIController::instance;
        ui->PauseGame();
        if (settingsOpen) {
            ui->pauseMenu->SetActive(false);
            ui->settingsScreen->SetActive(true);
        }
        Frame();
        ASSERT_EQ(Time::timeScale(), 0);
        // Time::time() stands still at time scale 0, so the duration is taken from the unscaled
        // clock.
        const double t0 = Time::unscaledTime();
        EndScreens::instance->YouDiedRestart();
        EXPECT_TRUE(Until([&] { return !PlayerController::blockGlobal && Sample().alpha == 0; }, 10));
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(MainMenu::ScreenSequenceRunning());
        EXPECT_FALSE(ui->pauseMenu->activeSelf());
        EXPECT_LT(Time::unscaledTime() - t0, 8);
    }
}

TEST_F(EndScreensTest, EndCreditsRunTheirReactionsAndTextsThenReloadTheScene) {
    StartAndPlay(GameModes::Story);
    const GameManager* before = GameManager::instance;
    const double t0 = Time::time();
    EndScreens::instance->EndCredit();
    EXPECT_EQ(Sample().alpha, 1);
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_FALSE(Sample().crosshairShown);

    ASSERT_TRUE(Until([&] { return Line() == EndScreens::ClosingCredits(); }, 40));
    const double credits = Time::time();
    EXPECT_EQ(ReactionTime("StabSound", t0 - 1), t0);
    EXPECT_NEAR(ReactionTime("911Call", t0) - t0, 7, 0.05);
    EXPECT_NEAR(ReactionTime("Sirens", t0) - t0, 13, 0.05);
    std::vector<std::string> lines = LinesSince(t0 - kFrame);
    // The wait above ended on the closing credits, so they are the last line recorded. Dropping
    // them leaves just the steps of the line that is typed and erased.
    lines.pop_back();
    EXPECT_EQ(lines, TypedAndErased(EndScreens::GameMadeByLine()));

    ASSERT_TRUE(Until([&] { return GameManager::instance != before; }, 30));
    // Counted from the moment the closing credits appear, not from the start of the sequence.
    EXPECT_NEAR(Time::time() - credits, 25, 0.05);
    Seconds(0.6f);
    EXPECT_TRUE(MainMenu::instance->menuOpen()) << "the main menu opens again";
    EXPECT_TRUE(PlayerController::blockGlobal);
}

TEST(ClosingCredits, CreditTheTeamAndTheLibrariesWithEveryNameHighlighted) {
    const std::string& text = EndScreens::ClosingCredits();
    for (const char* name : {"The Night Grill team", "SDL2", "libepoxy", "OpenAL Soft", "Bullet", "Recast/Detour", "SQLite",
                             "FreeType", "HarfBuzz", "FriBidi", "nlohmann-json", "GoogleTest", "Noto", "Comic Neue"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // Opening and closing tags pair up, with no tag inside a highlighted name.
    const std::regex tag("<color=#FFC749>[^<]+</color>");
    // The pattern takes out whole pairs and allows no '<' between them. A tag that is unclosed,
    // nested or of another colour therefore stays behind, and its '<' is found.
    const std::string untagged = std::regex_replace(text, tag, "");
    EXPECT_EQ(untagged.find('<'), std::string::npos) << untagged;
    EXPECT_NE(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(EndScreens::GameMadeByLine().find('<'), std::string::npos) << "typed letter by letter, so no tags";
}

}  // namespace
