/*
 * Tests how the attract director starts the bot after idle time, stops it on a person's input and
 * puts stored preferences back. The fixture shortens the wait and counts the started and stopped
 * events, and each test moves time with Seconds and injects device events in between.
 * Bot::enabled() tells whether the bot runs at all, Bot::attract() whether it runs as a
 * demonstration.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/bot/Bot.h"
#include "game/bot/BotDirector.h"
#include "game/flow/GameManager.h"
#include "game/ui/EndScreens.h"
#include "tests/support/BotScope.h"
#include "tests/support/GameScope.h"

namespace {

// A menu scene with the attract director, shortened to two idle seconds.
class BotDirectorTest : public ::testing::Test {
protected:
    // Declared before the bot scope, so it is set up first and torn down last.
    GameScope scope{1, true};
    BotScope bot;
    BotDirector* director = nullptr;
    int started = 0, stopped = 0;

    void SetUp() override {
        director = World::Get().CreateObject("Menu")->AddComponent<BotDirector>();
        director->idleSeconds = 2;
        director->onAttractStarted.AddListener([this] { ++started; });
        director->onAttractStopped.AddListener([this] { ++stopped; });
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest frame, so 0.1 s gives 6 steps even if the product
        // falls just below 6.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) World::Get().Step(1.0 / 60);
    }
};

TEST_F(BotDirectorTest, TheBotTakesOverAfterTheIdleTimeAndAnyInputResetsTheWait) {
    Seconds(1.5f);
    InputDevices::InjectMouseMotion({3, 0});
    Seconds(1.5f);
    EXPECT_FALSE(Bot::enabled()) << "the mouse moved half a second before the wait was up";
    // Now 2.1 s have passed since the mouse moved, just over the two-second wait.
    Seconds(0.6f);
    EXPECT_TRUE(Bot::attract());
    EXPECT_EQ(started, 1);
}

TEST_F(BotDirectorTest, ThePersonsFirstInputEndsTheDemonstrationButTheBotsOwnDoesNot) {
    Seconds(2.1f);
    ASSERT_TRUE(Bot::attract());
    // The bot walks and clicks: that is no reason to stop.
    Bot::Get().hands().Walk({0, 1});
    Bot::Get().hands().Click(BotHands::Button::Interact);
    Bot::Get().hands().Flush();
    Seconds(0.2f);
    EXPECT_TRUE(Bot::attract());
    EXPECT_EQ(stopped, 0);

    InputDevices::InjectKey(KeyCode::Space, true);
    Seconds(0.1f);
    EXPECT_FALSE(Bot::enabled());
    EXPECT_EQ(stopped, 1);
    InputDevices::InjectKey(KeyCode::Space, false);
    // One second is short of the two idle seconds, so the bot must still be off.
    Seconds(1.0f);
    EXPECT_FALSE(Bot::enabled()) << "the wait starts over";
}

TEST_F(BotDirectorTest, TheDemonstrationLeavesEveryStoredPreferenceAsItFoundIt) {
    PlayerPrefs::SetInt("endlessModeInterstitialCounter", 1);
    PlayerPrefs::SetFloat("volumePref", 0.7f);
    GameManager* gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
    gm->gameMode = GameModes::Endless;
    // As the diner's menu starts its Endless run for the demonstration, and the run plays on.
    director->onAttractStarted.AddListener([] {
        EndScreens::AdvertisementStep();
        EndScreens::AdvertisementStep();
        PlayerPrefs::SetInt("gamepadMode", 1);
        PlayerPrefs::DeleteKey("volumePref");
    });
    Seconds(2.1f);
    ASSERT_TRUE(Bot::attract());
    ASSERT_EQ(started, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstAdShowed", 0), 1) << "the run itself sees its own writes";

    InputDevices::InjectKey(KeyCode::Space, true);
    Seconds(0.1f);
    ASSERT_EQ(stopped, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstAdShowed"));
    // The fallback of -1 tells a lost key from one restored to 1.
    EXPECT_EQ(PlayerPrefs::GetInt("endlessModeInterstitialCounter", -1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("gamepadMode"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volumePref", -1), 0.7f);

    // The person's own first start is stored.
    EndScreens::AdvertisementStep();
    // Once the demonstration is over, writes stay.
    EXPECT_EQ(PlayerPrefs::GetInt("FirstAdShowed", 0), 1);
}

TEST_F(BotDirectorTest, AnAutoplayBotIsLeftAlone) {
    // Enabled directly rather than by the director, so 2.5 idle seconds must not turn it into a
    // demonstration, nor a key press end it.
    Bot::Enable();
    Seconds(2.5f);
    EXPECT_FALSE(Bot::attract());
    EXPECT_EQ(started, 0);
    InputDevices::InjectKey(KeyCode::Escape, true);
    Seconds(0.1f);
    EXPECT_TRUE(Bot::enabled()) << "--autoplay plays on whatever is pressed";
    EXPECT_EQ(stopped, 0);
}

}  // namespace
