#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/bot/Bot.h"
#include "game/bot/BotDirector.h"

namespace {

// A menu scene with the attract director, shortened to two idle seconds.
class BotDirectorTest : public ::testing::Test {
protected:
    BotDirector* director = nullptr;
    int started = 0, stopped = 0;

    void SetUp() override {
        Bot::Disable();
        World::Get().Reset();
        InputDevices::Reset();
        Input::ResetAxes();
        InputDriver::Get().Init(false);
        World::Get().AddSystem(&InputDriver::Get());
        director = World::Get().CreateObject("Menu")->AddComponent<BotDirector>();
        director->idleSeconds = 2;
        director->onAttractStarted.AddListener([this] { ++started; });
        director->onAttractStopped.AddListener([this] { ++stopped; });
    }
    void TearDown() override {
        Bot::Disable();
        World::Get().RemoveSystem(&InputDriver::Get());
        World::Get().Reset();
        InputDevices::Reset();
    }
    void Seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) World::Get().Step(1.0 / 60);
    }
};

TEST_F(BotDirectorTest, TheBotTakesOverAfterTheIdleTimeAndAnyInputResetsTheWait) {
    Seconds(1.5f);
    InputDevices::InjectMouseMotion({3, 0});
    Seconds(1.5f);
    EXPECT_FALSE(Bot::enabled()) << "the mouse moved half a second before the wait was up";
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
    Seconds(1.0f);
    EXPECT_FALSE(Bot::enabled()) << "the wait starts over";
}

TEST_F(BotDirectorTest, AnAutoplayBotIsLeftAlone) {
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
