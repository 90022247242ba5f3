/*
 * Steps the endless-mode countdown frame by frame and checks its texts, warning, popups, fades,
 * orders counter and end of run. The fixture builds the display by hand and wires it into a
 * TimerController, with a GameManager whose mode decides whether the countdown can end or warn.
 * Tests set the remaining seconds directly, call SetTimer or SetCurrentSeconds, then advance with
 * Step and read the components back. Game overs are seen through the calls recorded by the
 * fixture's screens object, and ranked runs through the Leaderboard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FlowUiFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/AudioObject.h"
#include "engine/prefs/Leaderboard.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/ui/LeaderboardSlot.h"

namespace {

// The endless display as a scene lays it out: the countdown with its fade group, the popup
// column, and the panel whose layout holds the orders counter and the elapsed time.
class TimerTest : public FlowUiFixture {
protected:
    void SetUp() override {
        FlowUiFixture::SetUp();
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        gm->gameMode = GameModes::Endless;
        SceneObject* hud = World::Get().CreateObject("Hud");
        timer = World::Get().CreateObject("Timer")->AddComponent<TimerController>();
        SceneObject* countdown = World::Get().CreateObject("Countdown", &hud->transform());
        countdown->AddComponent<CanvasGroup>();
        timer->timerText = countdown->AddComponent<Text>();
        SceneObject* panel = World::Get().CreateObject("OrderAndTime", &hud->transform());
        group = panel->AddComponent<VerticalLayoutGroup>();
        timer->OrderAndTimeObj = panel;
        timer->ordersText = World::Get().CreateObject("Orders", &panel->transform())->AddComponent<Text>();
        timer->timeElapsed = World::Get().CreateObject("Elapsed", &panel->transform())->AddComponent<Text>();
        SceneObject* column = World::Get().CreateObject("Popups", &hud->transform());
        // A position away from the origin, so a popup left at the default place cannot pass the
        // position check.
        column->transform().SetPosition(Vector3(3, 2, 0));
        column->AddComponent<VerticalLayoutGroup>();
        timer->bonusVerticalLayout = &column->transform();
        SceneObject* popup = World::Get().CreateObject("PopupTemplate");
        popup->AddComponent<CanvasGroup>();
        timer->bonusTextPrefab = popup->AddComponent<Text>();
        // The template is inactive and stands outside the column, so it is neither shown nor
        // counted by Popups().
        popup->SetActive(false);
        timer->positiveNumberColor = Color(0, 1, 0, 1);
        timer->negativeNumberColor = Color(1, 0, 0, 1);
    }
    // Lists the column's children in order, so back() is the popup added last. The pointers are
    // plain and hold only until a popup is destroyed; keep a Ref to follow one across frames.
    std::vector<SceneObject*> Popups() const {
        std::vector<SceneObject*> out;
        for (auto& c : timer->bonusVerticalLayout->gameObject().children()) out.push_back(c.get());
        return out;
    }
    int GameOvers() const { return int(std::count(screens.calls.begin(), screens.calls.end(), "game over")); }

    GameManager* gm = nullptr;
    TimerController* timer = nullptr;
    LayoutGroup* group = nullptr;
};

TEST_F(TimerTest, TimeTexts) {
    struct Case {
        float seconds;
        const char* timer;
        const char* slot;
    };
    // Fractions are cut off, not rounded: 59.9 gives 00:59. Hours appear from 3600 on. For -3 the
    // timer clamps to zero, while the slot formats the raw value: -3 / 60 rounded down is -1
    // minute, and the remainder is -3 seconds.
    const Case cases[] = {
        {0, "00:00", "00:00"},         {59.9f, "00:59", "00:59"},       {61, "01:01", "01:01"},
        {3599, "59:59", "59:59"},      {3600, "01:00:00", "01:00:00"},  {3661.5f, "01:01:01", "01:01:01"},
        {36000, "10:00:00", "10:00:00"}, {-3, "00:00", "-01:-03"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerController::getTimeFormat(c.seconds), c.timer) << c.seconds;
        EXPECT_EQ(LeaderboardSlot::getTimeFormat(c.seconds), c.slot) << c.seconds;
    }
}

TEST_F(TimerTest, TheRunEndsTheFrameAfterTheCountdownDropsBelowZero) {
    timer->currentTimerInSeconds = 0.5f;
    int frames = 0;
    // Half a second takes about 30 frames. The loop leaves after the frame that takes the value
    // below zero, and even in that frame the run must not be over yet.
    while (timer->currentTimerInSeconds >= 0 && frames < 100) {
        Step();
        ++frames;
        EXPECT_FALSE(timer->isGameOver());
    }
    EXPECT_EQ(timer->timerText->text, "00:00");
    EXPECT_EQ(GameOvers(), 0);
    const float elapsed = timer->timeElapsedValue;
    EXPECT_NEAR(elapsed, frames * kFrame, 1e-4);
    // The next frame sees the negative value, ends the run and sets the countdown to exactly 0. It
    // adds nothing to the elapsed time, which is why the later comparison can be exact.
    Step();
    EXPECT_TRUE(timer->isGameOver());
    EXPECT_EQ(timer->currentTimerInSeconds, 0);
    EXPECT_EQ(timer->timerText->text, "00:00");
    EXPECT_EQ(GameOvers(), 1);
    // Another 30 frames must neither report the game over again nor move the elapsed time.
    Step(30);
    EXPECT_EQ(GameOvers(), 1);
    EXPECT_EQ(timer->timeElapsedValue, elapsed);
    EXPECT_EQ(timer->timeElapsed->text, TimerController::getTimeFormat(elapsed));
}

TEST_F(TimerTest, ARelaxingCountdownNeverEndsAndStaysHidden) {
    gm->gameMode = GameModes::Relaxing;
    timer->currentTimerInSeconds = 0.2f;
    timer->SetTimer(true);
    timer->SetCurrentSeconds(1);
    // 125 frames are about 2.08 s, more than the 0.2 s set plus the one second asked for, so the
    // countdown is below zero either way while the elapsed text reads 00:02.
    Step(125);
    EXPECT_FALSE(timer->isGameOver());
    EXPECT_EQ(GameOvers(), 0);
    EXPECT_LT(timer->currentTimerInSeconds, 0);
    EXPECT_EQ(timer->timerText->text, "00:00");
    // The countdown is hidden by disabling its text component; its object stays active.
    EXPECT_FALSE(timer->timerText->enabled());
    EXPECT_TRUE(timer->timerText->gameObject().activeSelf());
    EXPECT_NEAR(timer->timeElapsedValue, 125 * kFrame, 1e-3);
    EXPECT_EQ(timer->timeElapsed->text, "00:02");
    EXPECT_FALSE(timer->bonusVerticalLayout->gameObject().activeInHierarchy());
    EXPECT_FALSE(timer->ordersText->gameObject().activeSelf());
    EXPECT_EQ(group->padding.left, -7);
    EXPECT_EQ(group->padding.top, -13);
}

TEST_F(TimerTest, DeliveriesMoveTheCountdownAndShowTheirPopups) {
    timer->SetTimer(true);
    timer->currentTimerInSeconds = 60;
    struct Case {
        float seconds;
        const char* text;
        Color color;
    };
    // A correct item worth 32 s, a wrong one at the game manager's penalty, and no change at all.
    const Case cases[] = {{32, "+00:32", Color(0, 1, 0, 1)}, {-gm->endlessPenaltyTime, "-00:05", Color(1, 0, 0, 1)}, {0, "+00:00", Color(0, 1, 0, 1)}};
    float expected = 60;
    for (const Case& c : cases) {
        timer->SetCurrentSeconds(c.seconds);
        expected += c.seconds;
        EXPECT_FLOAT_EQ(timer->currentTimerInSeconds, expected);
        ASSERT_FALSE(Popups().empty());
        auto* text = Popups().back()->GetComponent<Text>();
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->color, c.color);
        EXPECT_EQ(Popups().back()->transform().position(), Vector3(3, 2, 0));
    }
    EXPECT_EQ(Popups().size(), 3u);
}

TEST_F(TimerTest, UnderTenSecondsTheCountdownTurnsRedSwellsAndTicksEverySecond) {
    AudioClip::Register(std::make_shared<AudioClip>("tick", std::vector<float>(50, 0.f), 1000));
    SceneObject* tickObj = World::Get().CreateObject("Tick");
    auto* tickSource = tickObj->AddComponent<AudioSource>();
    // Without this the source could play on its own and spoil the tick count.
    tickSource->playOnAwake = false;
    tickSource->clip = "tick";
    timer->warningTick = tickObj->AddComponent<AudioObject>();
    TextGraphic* countdown = timer->timerText.get();
    countdown->color = Color::white;
    timer->SetTimer(true);
    timer->currentTimerInSeconds = 11.5f;

    Step(60);  // 10.5 s left
    EXPECT_FALSE(timer->isWarning());
    EXPECT_EQ(countdown->color, Color::white);
    EXPECT_EQ(tickSource->playCount(), 0);

    // Both start beyond the values expected of them, so the checks below depend on scales really
    // read in the loop.
    float biggest = 1, smallest = 2;
    // 240 frames take 10.5 s down to 6.5 s, passing 10, 9, 8 and 7. Both ends lie half a second
    // from a whole number, so a frame of rounding cannot add or lose a tick.
    for (int i = 0; i < 4 * 60; ++i) {  // down to 6.5 s
        Step();
        biggest = std::max(biggest, countdown->transform().localScale().x);
        smallest = std::min(smallest, countdown->transform().localScale().x);
    }
    EXPECT_TRUE(timer->isWarning());
    EXPECT_GT(countdown->color.r, 0.9f);
    EXPECT_LT(countdown->color.g, 0.6f);
    EXPECT_GT(biggest, 1.15f) << "each second swells the countdown";
    EXPECT_LT(smallest, 1.02f) << "and lets it settle";
    EXPECT_EQ(tickSource->playCount(), 4) << "one tick at 10, 9, 8 and 7 seconds";

    // Lifts the countdown to about 26.5 s, well above the limit. One frame must be enough to end
    // the warning and restore the exact colour and scale from before.
    timer->SetCurrentSeconds(20);
    Step();
    EXPECT_FALSE(timer->isWarning());
    EXPECT_EQ(countdown->color, Color::white);
    EXPECT_EQ(countdown->transform().localScale(), Vector3::one);
}

TEST_F(TimerTest, ARelaxingCountdownNeverWarns) {
    gm->gameMode = GameModes::Relaxing;
    timer->SetTimer(true);
    // Well under the ten seconds at which an endless run warns, and still above zero after the 60
    // frames, so the mode is what keeps the warning off.
    timer->currentTimerInSeconds = 3;
    Step(60);
    EXPECT_FALSE(timer->isWarning());
}

TEST_F(TimerTest, PopupsStackFadeInHoldFadeOutAndGoAfterTwoSeconds) {
    timer->SetTimer(true);
    timer->currentTimerInSeconds = 100;
    // Three changes 0.25 s apart; each popup is followed until it is gone.
    const int createdAt[] = {0, 15, 30};
    // Refs, because the popups destroy themselves during the loop and plain pointers would dangle.
    std::vector<Ref<SceneObject>> popups;
    std::vector<std::vector<float>> alphas(3);
    std::vector<int> goneAt(3, -1);
    size_t most = 0;
    // The last popup starts at frame 30 and is gone near frame 156, so 200 frames cover all three.
    // Sampling comes before Step, which makes the first alpha the one a popup has at creation.
    for (int frame = 0; frame <= 200; ++frame) {
        for (int i = 0; i < 3; ++i)
            if (createdAt[i] == frame) {
                timer->SetCurrentSeconds(float(i + 1));
                popups.emplace_back(Popups().back());
            }
        most = std::max(most, Popups().size());
        for (size_t i = 0; i < popups.size(); ++i) {
            if (popups[i]) alphas[i].push_back(popups[i]->GetComponent<CanvasGroup>()->alpha);
            else if (goneAt[i] < 0) goneAt[i] = frame;
        }
        Step();
    }
    EXPECT_EQ(most, 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // 2.1 s at 60 frames a second, give or take a frame.
        EXPECT_NEAR(goneAt[i] - createdAt[i], 126, 1);
        const std::vector<float>& a = alphas[size_t(i)];
        ASSERT_GE(a.size(), 120u);
        EXPECT_FLOAT_EQ(a[0], 0);
        EXPECT_NEAR(a[9], 0.5f, 0.06f);
        // The samples fit fades of about 18 frames (0.3 s) at both ends: half visible at frame 9,
        // full from 19 to 106, half again at 117 and gone near 126.
        for (size_t f = 19; f < 107; ++f) ASSERT_FLOAT_EQ(a[f], 1) << f;
        EXPECT_NEAR(a[117], 0.5f, 0.06f);
        EXPECT_LT(a.back(), 0.1f);
    }
}

TEST_F(TimerTest, TheDisplayFadesInAndHidingItStopsTheClock) {
    timer->SetTimer(false);
    timer->currentTimerInSeconds = 30;
    EXPECT_FALSE(timer->timerText->gameObject().activeSelf());
    EXPECT_FALSE(timer->OrderAndTimeObj->activeSelf());
    EXPECT_FALSE(timer->bonusVerticalLayout->gameObject().activeSelf());
    // Half a second with the display hidden: neither the countdown nor the elapsed time may move.
    Step(30);
    EXPECT_EQ(timer->currentTimerInSeconds, 30);
    EXPECT_EQ(timer->timeElapsedValue, 0);

    timer->SetTimer(true);
    CanvasGroup* g = timer->timerText->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(g->alpha, 0);
    EXPECT_TRUE(timer->timerText->gameObject().activeSelf());
    EXPECT_TRUE(timer->OrderAndTimeObj->activeSelf());
    EXPECT_TRUE(timer->bonusVerticalLayout->gameObject().activeSelf());
    EXPECT_TRUE(timer->timerText->enabled());
    // Half visible after 30 frames and full after 65 fits a fade of one second. The clock runs
    // during the fade: 30 s less 65 frames leaves about 28.9 s, shown as 00:28.
    Step(30);
    EXPECT_NEAR(g->alpha, 0.5f, 0.04f);
    Step(35);
    EXPECT_FLOAT_EQ(g->alpha, 1);
    EXPECT_NEAR(timer->currentTimerInSeconds, 30 - 65 * kFrame, 1e-3);
    EXPECT_EQ(timer->timerText->text, "00:28");
}

TEST_F(TimerTest, TheOrdersCounterFollowsTheLanguage) {
    LanguageController* lc = AddLanguageController();
    Step(2);
    gm->ordersCompleted = 2;
    // Raises the count from 2 to 3 and writes the text. The language changes below must rewrite it
    // without another order being done.
    gm->OrderDone();
    EXPECT_EQ(timer->ordersText->text, "Orders: <color=#FFC749>3</color>");
    SelectLanguage(lc, 1);
    EXPECT_EQ(timer->ordersText->text, "Commandes: <color=#FFC749>3</color>");
    SelectLanguage(lc, 14);
    // In Arabic the number comes first and the label last, already shaped by ArabicFixer for
    // display.
    EXPECT_EQ(timer->ordersText->text,
              "<color=#FFC749>3</color> :" + ArabicFixer::Fix("\u0627\u0644\u0637\u0644\u0628\u0627\u062a", true, true));
}

// The counter is written by code, not through a binding, and must still take the language's font.
TEST_F(TimerTest, TheOrdersCounterIsWrittenInTheLanguagesFont) {
    LanguageController* lc = AddLanguageController();
    Step(2);
    for (int language : {7, 14, 9, 0}) {
        SCOPED_TRACE(language);
        SelectLanguage(lc, language);
        // Completing an order writes the counter again, so the font is checked right after a write
        // made in the new language.
        gm->OrderDone();
        ASSERT_NE(lc->GetCurrentFontUi(false), nullptr);
        EXPECT_EQ(timer->ordersText->font, lc->GetCurrentFontUi(false));
    }
    // The loop ends on language 0, so this is checked with that language chosen and the Japanese
    // font must not be in use.
    EXPECT_NE(lc->GetCurrentFontUi(false), FontLibrary::Get("ui-japanese"));
}

TEST_F(TimerTest, OnlyEndlessGameOversAreRanked) {
    struct Case {
        GameModes mode;
        bool ranked;
    };
    for (const Case& c : {Case{GameModes::Endless, true}, Case{GameModes::Relaxing, false}, Case{GameModes::Story, false}}) {
        SCOPED_TRACE(int(c.mode));
        Leaderboard::Main().Clear();
        gm->gameMode = c.mode;
        // A fresh timer for each mode, so that a game over from the case before cannot affect this
        // one. GameOver is called directly, without running a countdown.
        auto* t = World::Get().CreateObject("Timer")->AddComponent<TimerController>();
        t->timeElapsedValue = 75.5f;
        t->GameOver();
        std::vector<LeaderboardRun> runs = Leaderboard::Main().Best();
        ASSERT_EQ(runs.size(), c.ranked ? 1u : 0u);
        if (c.ranked) {
            // 75.5 has an exact float value, so widening it to double loses nothing and the strict
            // comparison holds.
            EXPECT_DOUBLE_EQ(runs[0].seconds, 75.5);
            EXPECT_EQ(runs[0].date, Leaderboard::Today());
        }
    }
}

TEST_F(TimerTest, AGameOverWithoutAnInterfaceIsLogged) {
    GameScreens::current = nullptr;
    // Already below zero, so a single frame ends the run. The game over must still take effect
    // when there is no interface to tell.
    timer->currentTimerInSeconds = -1;
    Step();
    EXPECT_TRUE(timer->isGameOver());
    EXPECT_TRUE(Logged("no interface"));
}

}  // namespace
