/*
 * Runs the diner scene frame by frame and checks the screen shown between the menu and a day: fade
 * in, title typed and erased, fade out, then a phone call or the first customer. The fixture
 * samples the interface after each step and records reactions with their times, and the tests
 * measure the gaps between those. TurnOffMusic marks the moment the screen is fully covered, and
 * NewDayStarted the start of the fade-out. Further tests cover the title text, the way back to the
 * menu and a start requested before the menu is up.
 */
#include <cmath>

#include "DinerScreens.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/Utf8.h"

namespace {

class DayScreen : public DinerScreens {
protected:
    // Steps until the day screen has faded out again; the time it did, or -1.
    double RunDayScreen(double since) {
        // The fade screen is also clear while the menu is up, so alpha 0 alone would end the wait
        // before the screen had begun. Requiring NewDayStarted after since rules that out.
        const bool done = Until(
            [&] {
                const ScreenSample s = Sample();
                return ReactionTime("NewDayStarted", since) > 0 && s.alpha == 0 && !s.blocking;
            },
            12);
        return done ? Time::time() : -1;
    }
    PlayerController* Player() const { return PlayerController::instance; }
    GameManager* Manager() const { return GameManager::instance; }
};

// Days are stored from 0 and shown from 1, so index 3 reads as 4. Korean wraps the number between
// word and suffix without spaces, and Arabic puts it in front of the shaped word.
TEST(DayTitle, ComposesTheDayEntryAndNumberForEachLanguage) {
    const std::string dayAr = "\u0627\u0644\u064a\u0648\u0645";
    struct Case {
        int day;
        std::string word;
        bool arabic, korean;
        std::string title;
    };
    const Case cases[] = {
        {0, "Day", false, false, "Day 1"},
        {3, "Day", false, false, "Day 4"},
        {9, "Jour", false, false, "Jour 10"},
        {3, "\uc81c", false, true, "\uc81c4\uc77c\ucc28"},
        {9, "\uc81c", false, true, "\uc81c10\uc77c\ucc28"},
        {3, dayAr, true, false, "4 " + ArabicFixer::Fix(dayAr, true, true)},
    };
    for (const Case& c : cases) EXPECT_EQ(MainMenu::DayTitle(c.day, c.word, c.arabic, c.korean), c.title) << c.title;
    // The number stays in Western digits and in front; only the word is shaped.
    EXPECT_NE(MainMenu::DayTitle(3, dayAr, true, false), "4 " + dayAr);
}

TEST_F(DayScreen, ContinueTypesAndErasesTheTitleInEachLanguage) {
    struct Case {
        int language;
        std::string title;
    };
    const Case cases[] = {
        {0, "Day 4"},
        {kKorean, kDayKo + "4\uc77c\ucc28"},
        {kArabic, "4 " + ArabicFixer::Fix(kDayAr, true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Samples pile up across scene loads, so each language begins with an empty record.
        samples.clear();
        // The language is read while the scene loads, so it has to be stored before OpenMenu.
        PlayerPrefs::SetInt("languagePref", c.language);
        PlayerPrefs::SetInt("currentDay", 3);
        OpenMenu();
        const double t0 = Time::time();
        MainMenu::instance->ContinueGame();
        EXPECT_EQ(Manager()->currentDay, 3);
        EXPECT_EQ(Manager()->currentCustomer, 0);
        ASSERT_GT(RunDayScreen(t0), 0);
        // Letters count as code points, not bytes. "Day 4" gives 11 texts: the empty line, five
        // growing prefixes and five shrinking ones back to empty.
        EXPECT_EQ(LinesSince(t0), TypedAndErased(c.title));
    }
}

TEST_F(DayScreen, NewStoryFadesInTypesTheTitlePlacesThePlayerAndWaitsForThePhone) {
    OpenMenu();
    EXPECT_TRUE(Sample().menuShown);
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_FALSE(PlayerPrefs::HasKey("currentDay"));
    // Leftovers that a new story must reset; without them the checks below would also pass if
    // StartTheGame touched nothing.
    Manager()->currentDay = 4;
    Manager()->currentCustomer = 2;
    Manager()->gameMode = GameModes::Endless;

    const double t0 = Time::time();
    MainMenu::instance->StartTheGame();
    EXPECT_TRUE(PlayerPrefs::HasKey("currentDay"));
    EXPECT_EQ(PlayerPrefs::GetInt("currentDay", -1), 0);
    EXPECT_EQ(Manager()->gameMode, GameModes::Story);
    EXPECT_EQ(Manager()->currentDay, 0);
    EXPECT_EQ(Manager()->currentCustomer, 0);
    EXPECT_TRUE(MainMenu::ScreenSequenceRunning());

    const double fadedOut = RunDayScreen(t0);
    ASSERT_GT(fadedOut, 0);
    // These two times split the samples into fade-in, covered screen and fade-out for the loop
    // below.
    const double covered = ReactionTime("TurnOffMusic", t0);
    const double started = ReactionTime("NewDayStarted", t0);
    EXPECT_NEAR(covered - t0, 0.4, 0.05);

    float lastAlpha = 0;
    double typingStarts = -1, typingEnds = -1;
    for (const ScreenSample& s : samples) {
        // Frames from the menu would break the checks on blocking and on a rising alpha.
        if (s.time <= t0) continue;
        if (s.time < covered) {
            EXPECT_GE(s.alpha, lastAlpha) << "the fade-in went back at " << s.time;
            lastAlpha = s.alpha;
        }
        if (s.time < started) {
            EXPECT_TRUE(s.blocking) << s.time;
        }
        if (s.time >= covered && s.time < started) {
            EXPECT_EQ(s.alpha, 1) << s.time;
            EXPECT_FALSE(s.menuShown) << s.time;
            EXPECT_TRUE(s.crosshairShown) << s.time;
        }
        // The line is empty before typing and after erasing, so the first and last frames with
        // text bound the title's time on screen.
        if (!s.line.empty() && typingStarts < 0) typingStarts = s.time;
        if (!s.line.empty()) typingEnds = s.time;
        // The first letter is due about 1.2 s after covering, so stopping at 1 s keeps this check
        // clear of the moment when the player may be released.
        if (typingEnds < 0 && s.time < covered + 1) {
            EXPECT_TRUE(s.playerBlocked) << s.time;
        }
    }
    EXPECT_EQ(LinesSince(t0), TypedAndErased("Day 1"));
    EXPECT_NEAR(typingStarts - covered, 1.2, 0.05);
    // A letter time of 0.04 s on the real clock lasts three 1/60 s frames; 2.4 s between typing
    // and erasing; 1.2 s from the erased title to the fade-out.
    constexpr double kLetter = 0.05;
    // For the five characters of "Day 1" this comes to 0.25 + 2.4 + 0.15 = 2.8 s, and the rest up
    // to the fade-out to 0.1 + 1.2 = 1.3 s.
    EXPECT_NEAR(typingEnds - typingStarts, kLetter * 5 + 2.4 + kLetter * 3, 0.04);
    EXPECT_NEAR(started - typingEnds, kLetter * 2 + 1.2, 0.06);
    EXPECT_NEAR(fadedOut - started, 0.4, 0.05);

    const Transform& body = Player()->transform();
    // Position and heading are those of the Counter object, the game manager's startingPos; the
    // player was at the menu viewpoint before.
    EXPECT_NEAR(body.position().x, 2, 1e-3);
    EXPECT_NEAR(body.position().z, 3, 1e-3);
    EXPECT_NEAR(body.eulerAngles().y, 90, 1e-2);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_FALSE(MainMenu::ScreenSequenceRunning());
    EXPECT_FALSE(Sample().menuShown);
    EXPECT_FALSE(TimerController::instance->timerText->gameObject().activeSelf());

    ASSERT_TRUE(Until([&] { return ReactionTime("PhoneCallStart", t0) > 0; }, 9));
    const double call = ReactionTime("PhoneCallStart", t0);
    // The call comes at some point between 5 and 8 s after the fade-out. The slack allows for
    // whole frames, and the 9 s limit above leaves room for the latest call.
    EXPECT_GE(call - fadedOut, 5 - 0.02);
    EXPECT_LE(call - fadedOut, 8 + 0.05);
    EXPECT_EQ(FirstCustomerTime(t0), -1) << "the phone call sends the first customer";
}

TEST_F(DayScreen, DaySixSendsTheFirstCustomerAfterThreeSecondsAndNoCall) {
    PlayerPrefs::SetInt("currentDay", 6);
    OpenMenu();
    const double t0 = Time::time();
    MainMenu::instance->ContinueGame();
    const double fadedOut = RunDayScreen(t0);
    ASSERT_GT(fadedOut, 0);
    EXPECT_EQ(LinesSince(t0), TypedAndErased("Day 7"));
    // Waits past the 8 s by which a call would have come on other days, so that a count of 0 is
    // conclusive. The customer's arrival is then looked up in the recorded samples.
    Seconds(9);
    EXPECT_EQ(ReactionCount("PhoneCallStart"), 0);
    ASSERT_GT(FirstCustomerTime(t0), 0);
    EXPECT_NEAR(FirstCustomerTime(t0) - fadedOut, 3, 0.05);
}

TEST_F(DayScreen, EndlessAndRelaxingShowNoTitleAndSendTheFirstCustomerWithTheCountdown) {
    for (GameModes mode : {GameModes::Endless, GameModes::Relaxing}) {
        SCOPED_TRACE(int(mode));
        samples.clear();
        OpenMenu();
        const double t0 = Time::time();
        if (mode == GameModes::Endless) MainMenu::instance->StartEndlessMode();
        else MainMenu::instance->StartRelaxMode();
        EXPECT_EQ(Manager()->gameMode, mode);
        const double fadedOut = RunDayScreen(t0);
        ASSERT_GT(fadedOut, 0);
        // Repeated texts are merged, so a line that stays empty throughout yields exactly one
        // entry.
        EXPECT_EQ(LinesSince(t0), std::vector<std::string>{""});
        EXPECT_NEAR(ReactionTime("NewDayStarted", t0) - ReactionTime("TurnOffMusic", t0), 0.4, 0.07);
        EXPECT_NEAR(Player()->transform().position().x, 2, 1e-3);

        // Fetched inside the loop because OpenMenu loads the scene anew, which replaces the timer
        // controller and its text.
        SceneObject& countdown = TimerController::instance->timerText->gameObject();
        ASSERT_TRUE(Until([&] { return FirstCustomerTime(t0) > 0; }, 3));
        EXPECT_NEAR(FirstCustomerTime(t0) - fadedOut, 2, 0.05);
        EXPECT_TRUE(countdown.activeSelf());
        // Together with the 2 s before the customer this goes beyond the 8 s window of a story
        // day's call.
        Seconds(8);
        EXPECT_EQ(ReactionCount("PhoneCallStart"), 0);
    }
}

TEST_F(DayScreen, BackToTheMainMenuFadesInAndReloadsTheScene) {
    OpenMenu();
    EXPECT_FALSE(UIController::instance->continueBtn->activeSelf()) << "no day stored on a first run";
    const double t0 = Time::time();
    MainMenu::instance->StartTheGame();
    ASSERT_GT(RunDayScreen(t0), 0);
    // Both values differ from those the scene starts with, so a game state that survived the
    // reload would show.
    Manager()->currentDay = 2;
    Manager()->ordersCompleted = 7;
    // Kept only to tell the old scene from the new one by address; it must not be dereferenced
    // once the scene has been reloaded.
    const GameManager* before = Manager();

    const double t1 = Time::time();
    MainMenu::instance->BackToMainMenu();
    EXPECT_TRUE(MainMenu::ScreenSequenceRunning());
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_FALSE(Sample().crosshairShown);
    ASSERT_TRUE(Until([&] { return Manager() != before; }, 2));
    EXPECT_NEAR(Time::time() - t1, 0.4, 0.06);
    // The old scene's last frame is the one that reloads it, so the samples end just short of 1.
    float lastAlpha = 0;
    // Half a frame of tolerance cuts off the newest sample, which belongs to the reload, without
    // depending on exact equality of times. Frames without an interface have no alpha to compare.
    for (const ScreenSample& s : samples)
        if (s.time > t1 && s.hasInterface && s.time < Time::time() - kFrame / 2) {
            EXPECT_GE(s.alpha, lastAlpha) << s.time;
            lastAlpha = s.alpha;
        }
    EXPECT_GT(lastAlpha, 0.95f);

    // A fresh scene: the game state is back at its scene values and the menu opens again, now
    // with the Continue button.
    EXPECT_EQ(Manager()->currentDay, 0);
    EXPECT_EQ(Manager()->ordersCompleted, 0);
    // The same wait as in OpenMenu, but calling that would load the scene itself and hide whether
    // the game had done so.
    Seconds(0.6f);
    ASSERT_NE(MainMenu::instance, nullptr);
    EXPECT_TRUE(MainMenu::instance->menuOpen());
    EXPECT_TRUE(Sample().menuShown);
    EXPECT_EQ(Sample().alpha, 0);
    EXPECT_TRUE(PlayerController::blockGlobal);
    // StartTheGame stored day 0, and the presence of the key is enough to offer Continue.
    EXPECT_TRUE(UIController::instance->continueBtn->activeSelf());
    EXPECT_NEAR(Player()->transform().position().x, -4, 1e-3);
}

TEST_F(DayScreen, ARequestedStartWaitsForTheMenuAndRunsOnce) {
    std::string error;
    // A refused mode must name the option and the bad value, and leave no request pending.
    EXPECT_FALSE(MainMenu::RequestStart("arcade", -1, &error));
    EXPECT_NE(error.find("--mode"), std::string::npos);
    EXPECT_NE(error.find("arcade"), std::string::npos);
    EXPECT_FALSE(MainMenu::startRequested());

    ASSERT_TRUE(MainMenu::RequestStart("story", 4, &error));
    // OpenMenu would run past the moment when the request fires, so the scene is only loaded here
    // and the first frames are checked.
    LoadDiner();
    Frame(5);
    EXPECT_EQ(ReactionCount("TurnOffMusic"), 0) << "the menu has not faded in yet";
    const double fadedOut = RunDayScreen(0);
    ASSERT_GT(fadedOut, 0);
    EXPECT_EQ(Manager()->gameMode, GameModes::Story);
    EXPECT_EQ(Manager()->currentDay, 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("currentDay")) << "the stored progress is the player's";
    EXPECT_EQ(LinesSince(0), TypedAndErased("Day 5"));
    EXPECT_FALSE(MainMenu::startRequested());

    MainMenu::instance->BackToMainMenu();
    // Long enough for the fade, the reload and the menu's return. A request still pending would
    // start a second run in that time and raise the TurnOffMusic count to 2.
    Seconds(3);
    EXPECT_TRUE(MainMenu::instance->menuOpen()) << "a request starts one run, not every reload";
    EXPECT_EQ(ReactionCount("TurnOffMusic"), 1);

    ASSERT_TRUE(MainMenu::RequestStart("relax", -1, &error));
    Frame();
    EXPECT_EQ(Manager()->gameMode, GameModes::Relaxing) << "with the menu up the request starts at once";
}

}  // namespace
