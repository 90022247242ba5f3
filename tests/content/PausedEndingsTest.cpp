#include <string>

#include "StoryScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/KeyCode.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreens.h"
#include "game/story/Gift.h"
#include "game/ui/EndScreens.h"
#include "game/ui/FadeScreen.h"
#include "game/ui/UIController.h"

namespace {

// The last night in the shipped diner with the pause key pressed at the worst moments: as the
// Quiet Man reaches the cook, and as the gift's credits begin. The screens that follow must
// still run to their end and hand back play with the clock running.
class PausedEndings : public StoryScene {
protected:
    bool Paused() const {
        SceneObject* pause = UIController::instance->pauseMenu.get();
        return pause && pause->activeSelf();
    }
    void TapEscape() {
        InputDevices::InjectKey(KeyCode::Escape, true);
        Frame();
        InputDevices::InjectKey(KeyCode::Escape, false);
        Frame();
    }
    // Presses the guest from the counter and clicks through what it says.
    void Talk(Customer* c) {
        StandAt(Find("Points/CustomerKiosk")->transform().position().x, 1.05f, 0);
        Press(c->headRotate->position());
        ClickThroughDialog(12);
    }
};

TEST_F(PausedEndings, ADeathWhilePausedRestartsTheNightAtTheCounterAndTheCreditsAfterAPauseEndAtTheMainMenu) {
    StartStory("Diner", 6);
    CustomersController* queue = CustomersController::instance;
    ASSERT_TRUE(Until([&] { return queue->GetCurrentCustomer() != nullptr; }, 20)) << "the last night sent nobody";
    Ref<Customer> quiet = queue->GetCurrentCustomer();
    ASSERT_TRUE(Until([&] { return quiet->canInteract && quiet->isFollowingWithTheHead(); }, 40));
    Talk(quiet.get());
    Seconds(0.5f);
    ASSERT_TRUE(quiet->followPlayer) << "no chase";

    // The cook hides at the back; as he comes close the pause opens.
    StandAt(0.4f, -2.2f, 0);
    auto near = [&] { return Vector3::Distance(quiet->transform().position(), player->transform().position()) < 1.6f; };
    ASSERT_TRUE(Until(near, 15)) << "he never came";
    TapEscape();
    ASSERT_TRUE(Paused());
    ASSERT_EQ(Time::timeScale(), 0);
    const Vector3 frozen = quiet->transform().position();
    Seconds(1);
    EXPECT_LT(Vector3::Distance(quiet->transform().position(), frozen), 1e-4f) << "he moved in the pause";

    // He reaches the cook in the very frame the pause opened: what his reach calls, under the pause.
    ASSERT_NE(GameScreens::current, nullptr);
    quiet->followPlayer = false;
    GameScreens::current->YouDiedRestart();
    EXPECT_FALSE(Paused()) << "the death screen closes the pause";
    EXPECT_EQ(Time::timeScale(), 1) << "and lets the clock run";
    EXPECT_TRUE(Sent("YouDied"));
    ASSERT_TRUE(Until([&] { return FadeScreen::text() == "You died"; }, 5)) << "the death screen stood still";
    ASSERT_TRUE(Until([&] { return !EndScreens::instance->deathScreenRunning(); }, 12));
    EXPECT_TRUE(Sent("TurnOffKiller"));
    EXPECT_LT(Vector3::Distance(player->transform().position(), GameManager::instance->startingPos->position()), 0.5f)
        << "not back at the counter";
    EXPECT_EQ(FadeScreen::alpha(), 0);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_EQ(GameManager::instance->currentCustomer, 0) << "the night starts over";
    // Play is whole again: the pause opens and closes as ever.
    TapEscape();
    EXPECT_TRUE(Paused());
    TapEscape();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Time::timeScale(), 1);

    AudioSource* hum = At<AudioSource>("Reactions/Ambience");
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->isPlaying());

    // The night's end lays the gift on the counter.
    ReactionController::instance->InvokeReaction("EndGame");
    Frame(2);
    Gift* gift = At<Gift>("Kitchen/Gift");
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(gift->gameObject().activeInHierarchy());
    float scaleAtCredits = -1;
    ReactionController::instance->reactionEvent.AddListener([&](const std::string& id) {
        if (id == "EndCredit") scaleAtCredits = Time::timeScale();
    });
    const Vector3 g = gift->transform().position();
    StandAt(g.x, g.z - 0.9f, 0);
    Press(g + Vector3(0, 0.1f, 0));
    ASSERT_TRUE(Sent("GiftBomb")) << "the gift was not pressed";
    // The pause key goes down in the frame whose time brings the credits due.
    const double due = SentAt("GiftBomb") + 0.7;
    while (Time::time() + kFrame + Time::kDueSlack < due) Frame();
    InputDevices::InjectKey(KeyCode::Escape, true);
    Frame();
    InputDevices::InjectKey(KeyCode::Escape, false);
    ASSERT_TRUE(Sent("EndCredit"));
    EXPECT_EQ(scaleAtCredits, 0) << "the credits did not begin under the pause";
    EXPECT_FALSE(Paused()) << "the credits close the pause";
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(PlayerController::blockGlobal);
    Frame(2);
    EXPECT_FALSE(hum->isPlaying()) << "the diner's hum goes on under the credits";
    ASSERT_TRUE(Until([&] { return FadeScreen::text() == EndScreens::ClosingCredits(); }, 30)) << "the credits stood still";
    const Ref<Gift> ending = gift;
    ASSERT_TRUE(Until([&] { return !ending; }, 27)) << "the credits never reloaded the diner";
    Seconds(1);
    ASSERT_NE(UIController::instance, nullptr);
    ASSERT_NE(UIController::instance->mainMenuScreen.get(), nullptr);
    EXPECT_TRUE(UIController::instance->mainMenuScreen->activeSelf()) << "the main menu is not up";
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Paused());
}

}  // namespace
