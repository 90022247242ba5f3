/*
 * Checks when starting a game asks for an interstitial advertisement, and which preferences
 * remember it. The fixture's log is the measure: on a desktop no advertisement is ready, each
 * request logs one fixed error line, and the tests count those lines before and after a start.
 * Endless and relaxing starts run through a table of expected results, while story starts depend
 * on the day index. The final test pins the log line that the counting rests on.
 */
#include "DinerScreens.h"

namespace {

// Each start follows a fresh load of the diner, as it does in the game, where every run begins
// in a reloaded scene; only the preference store carries over.
class Advertisements : public DinerScreens {
protected:
    // The expected state right after one start; the rows of a table build on each other because
    // the preferences persist between them.
    struct Start {
        GameModes mode;
        bool adAsked;
        int firstAdShowed;
        int counter;  // -1: not stored
    };

    void Run(const std::vector<Start>& starts) {
        double screenLength = -1;
        for (size_t i = 0; i < starts.size(); ++i) {
            const Start& want = starts[i];
            SCOPED_TRACE("start " + std::to_string(i + 1));
            OpenMenu();
            // The log keeps growing over the starts of one test, so only the difference counts.
            const int before = AdsAsked();
            const double t0 = Time::time();
            if (want.mode == GameModes::Endless) MainMenu::instance->StartEndlessMode();
            else MainMenu::instance->StartRelaxMode();
            EXPECT_EQ(AdsAsked() - before, want.adAsked ? 1 : 0);
            EXPECT_EQ(PlayerPrefs::GetInt("FirstAdShowed", -1), want.firstAdShowed);
            if (want.counter < 0) {
                EXPECT_FALSE(PlayerPrefs::HasKey("endlessModeInterstitialCounter"));
            } else {
                EXPECT_EQ(PlayerPrefs::GetInt("endlessModeInterstitialCounter", -1), want.counter);
            }

            // The day screen never waits for the advertisement.
            ASSERT_TRUE(Until([&] { return ReactionTime("NewDayStarted", t0) > 0; }, 3));
            const double length = ReactionTime("NewDayStarted", t0) - t0;
            // The first start sets the reference length. In each table that start asks for no
            // advertisement, so the later ones are compared with a screen that had none.
            if (screenLength < 0) screenLength = length;
            EXPECT_NEAR(length, screenLength, 1e-6);
        }
    }
};

// The first start only stores the flag. The second asks and sets the counter to 0, the next two
// raise it to 1 and 2, and the fifth asks again and resets it.
TEST_F(Advertisements, FiveEndlessStartsOnAFreshInstall) {
    Run({
        {GameModes::Endless, false, 1, -1},
        {GameModes::Endless, true, 1, 0},
        {GameModes::Endless, false, 1, 1},
        {GameModes::Endless, false, 1, 2},
        {GameModes::Endless, true, 1, 0},
    });
}

// Relaxing starts use no counter: after the first one, each start asks.
TEST_F(Advertisements, RelaxingStartsOnAFreshInstall) {
    Run({
        {GameModes::Relaxing, false, 1, -1},
        {GameModes::Relaxing, true, 1, -1},
        {GameModes::Relaxing, true, 1, -1},
        {GameModes::Relaxing, true, 1, -1},
    });
}

// The relaxing start uses up the one free start, so the first endless start asks at once. The
// relaxing start after it asks too but leaves the counter at 0, from which the last endless start
// moves it to 1.
TEST_F(Advertisements, RelaxingAndEndlessShareTheFirstStartWithoutOne) {
    Run({
        {GameModes::Relaxing, false, 1, -1},
        {GameModes::Endless, true, 1, 0},
        {GameModes::Relaxing, true, 1, 0},
        {GameModes::Endless, false, 1, 1},
    });
}

TEST_F(Advertisements, StoryShowsOneOnEveryDayScreenButTheFirstDays) {
    struct Case {
        const char* what;
        int storedDay;  // -1: nothing stored
        bool continueGame;
        bool adAsked;
    };
    const Case cases[] = {
        {"new story", -1, false, false},
        {"new story over stored progress", 5, false, false},
        {"continue from the first day", 0, true, false},
        {"continue from day index 1", 1, true, true},
        {"continue from day index 3", 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first keeps one case's stored day out of the next and gives the two missing-key
        // checks their meaning.
        PlayerPrefs::DeleteAll();
        if (c.storedDay >= 0) PlayerPrefs::SetInt("currentDay", c.storedDay);
        OpenMenu();
        const int before = AdsAsked();
        if (c.continueGame) MainMenu::instance->ContinueGame();
        else MainMenu::instance->StartTheGame();
        EXPECT_EQ(AdsAsked() - before, c.adAsked ? 1 : 0);
        EXPECT_FALSE(PlayerPrefs::HasKey("FirstAdShowed"));
        EXPECT_FALSE(PlayerPrefs::HasKey("endlessModeInterstitialCounter"));
    }

    // The wall clock's next day, after the first day's screen.
    PlayerPrefs::DeleteAll();
    OpenMenu();
    MainMenu::instance->StartTheGame();
    // Lets the first day's screen finish, so the count taken next belongs to NextDayScreen alone.
    Seconds(12);
    const int before = AdsAsked();
    GameManager::instance->currentDay = 1;
    MainMenu::instance->NextDayScreen(false);
    EXPECT_EQ(AdsAsked() - before, 1);
}

TEST(InterstitialAds, ADesktopHasNoneReadyAndSaysSoInOneLine) {
    std::vector<std::string> lines;
    const int id = Debug::AddListener([&](const std::string& m, LogType t) {
        if (t == LogType::Error) lines.push_back(m);
    });
    EXPECT_FALSE(InterstitialAds::isReady());
    InterstitialAds::ShowInterstitialAd();
    Debug::RemoveListener(id);
    // Comparing the whole list also shows that isReady logs no error of its own.
    EXPECT_EQ(lines, std::vector<std::string>{InterstitialAds::notReadyMessage()});
}

}  // namespace
