// The story's nights in the shipped diner, played by hand: a regular pressed at the counter orders
// through its dialog and leaves after its thanks, the Quiet Man chases the cook through the
// counter gate on the last night, and the lights back on send him away; and by the built-in
// player, who works a whole night.
#include <algorithm>
#include <string>
#include <vector>

#include "ShippedScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Light.h"
#include "engine/ui/TextGraphic.h"
#include "game/bot/Bot.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/WhiteBoard.h"
#include "game/kitchen/Bun.h"
#include "game/story/DialogController.h"
#include "game/story/ElectricBox.h"
#include "game/story/ReactionController.h"
#include "game/ui/EndScreens.h"
#include "game/ui/MainMenu.h"

namespace {

class StoryNights : public ShippedScene {
protected:
    GameManager* gm = nullptr;
    CustomersController* queue = nullptr;

    void SetUp() override {
        Load("Diner");
        gm = GameManager::instance;
        queue = CustomersController::instance;
        ASSERT_TRUE(gm && queue);
    }

    // Starts night `day` with its customer `index` coming in at once, and waits for it to turn to
    // the counter.
    Customer* Arrive(int day, int index = 0) {
        gm->gameMode = GameModes::Story;
        gm->currentDay = day;
        gm->currentCustomer = index;
        queue->SpawnCustomer();
        Customer* c = queue->GetCurrentCustomer();
        EXPECT_NE(c, nullptr);
        const Vector3 kiosk = Find("Points/CustomerKiosk")->transform().position();
        auto waiting = [&] { return c->canInteract && Vector3::Distance(c->transform().position(), kiosk) < 0.3f; };
        Frame();
        for (int i = 0; c && i < 60 * 40 && !waiting(); ++i) Frame();
        EXPECT_TRUE(c && waiting()) << "the customer never reached the counter";
        Seconds(1);
        return c;
    }
    Vector3 Head(Customer* c) const { return c->headRotate->position(); }

    // Presses the customer from the counter.
    void Press(Customer* c) {
        StandAt(Find("Points/CustomerKiosk")->transform().position().x, 1.05f, 0);
        LookAt(Head(c));
        Click(kLeft);
        Seconds(0.1f);
    }
    // Clicks until the running dialog has let go of the player.
    int ClickThrough(int maxClicks = 12) {
        int clicks = 0;
        for (; clicks < maxClicks && PlayerController::blockGlobal; ++clicks) {
            Seconds(0.6f);
            Click(kLeft);
        }
        Seconds(0.2f);
        return clicks;
    }
    std::vector<Light*> Lamps() const {
        std::vector<Light*> lamps;
        for (const char* name : {"KitchenTubeLine", "KitchenTubeBack", "DinerLampA"})
            lamps.push_back(Find(std::string("Lighting/") + name)->GetComponent<Light>());
        return lamps;
    }
};

TEST_F(StoryNights, HankOrdersThroughHisDialogPaysAfterHisThanksAndTheNextGuestIsSent) {
    // Held by reference: he is gone once out of the door, and the next guest may take his memory.
    Ref<Customer> hank = Arrive(0);
    ASSERT_NE(hank, nullptr);
    EXPECT_EQ(hank->gameObject().name.rfind("CustomerHank", 0), 0u);
    EXPECT_FALSE(hank->DidOrder());
    Press(hank);
    EXPECT_TRUE(PlayerController::blockGlobal) << "pressing Hank started no dialog";
    ClickThrough();
    ASSERT_TRUE(hank->DidOrder()) << "the dialog ended without an order";
    ASSERT_EQ(hank->endlessOrder.size(), 1u);
    EXPECT_EQ(hank->endlessOrder[0].objectID, 0);
    EXPECT_EQ(hank->endlessOrder[0].additions, (std::vector<int>{13, 10}));
    const std::string board = WhiteBoard::instance->whiteBoardText[0]->text;
    EXPECT_NE(board.find("Cheddar"), std::string::npos) << board;
    EXPECT_NE(board.find("Ketchup"), std::string::npos) << board;

    // The burger he asked for, cooked, lands on him.
    SceneObject* bun = Instantiate(TemplateLibrary::Get("BurgerBun"), hank->transform().position() + Vector3(0, 1, 0),
                                   Quaternion::identity());
    auto* burger = bun->GetComponent<Bun>();
    burger->meatType = Bun::MeatType::Done;
    burger->additions = {10, 13};
    hank->OnTriggerOrCollision(burger);
    EXPECT_TRUE(PlayerController::blockGlobal) << "no thanks";
    ClickThrough();
    EXPECT_EQ(gm->ordersCompleted, 1);
    EXPECT_TRUE(gm->coins->activeSelf()) << "he did not pay";
    // 8 to 15 s later the night's second guest is at the door.
    Seconds(16);
    ASSERT_NE(queue->GetCurrentCustomer(), nullptr);
    ASSERT_NE(queue->GetCurrentCustomer(), hank.get());
    EXPECT_EQ(queue->GetCurrentCustomer()->gameObject().name.rfind("CustomerTess", 0), 0u);
}

TEST_F(StoryNights, TheQuietManChasesTheCookThroughTheCounterGateAndTheNightStartsOverAtTheCounter) {
    Ref<Customer> quiet = Arrive(6);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->gameObject().name.rfind("CustomerQuietMan", 0), 0u);
    Press(quiet);
    // Mid-order the lights die and he goes on speaking in the dark; then he comes.
    EXPECT_GE(ClickThrough(), 4) << "the dark went by unspoken";
    Seconds(0.5f);
    EXPECT_FALSE(quiet->DidOrder());
    ASSERT_TRUE(quiet->followPlayer) << "no chase";
    for (Light* l : Lamps()) EXPECT_FALSE(l->enabled());
    EXPECT_FALSE(Find("Kitchen/CounterGate/Closed")->activeSelf()) << "the gate stays shut for him";

    // The cook hides at the back of the kitchen, behind the counter from him.
    StandAt(0.4f, -2.2f, 0);
    for (int i = 0; i < 60 * 15 && !EndScreens::instance->deathScreenRunning(); ++i) Frame();
    ASSERT_TRUE(EndScreens::instance->deathScreenRunning()) << "he stopped at " << quiet->transform().position().x << ", "
                                                            << quiet->transform().position().z;
    EXPECT_LT(quiet->transform().position().z, 1.4f) << "he never came round the counter";
    Seconds(12);
    EXPECT_FALSE(EndScreens::instance->deathScreenRunning());
    Vector3 start = gm->startingPos->position();
    EXPECT_LT(Vector3::Distance(player->transform().position(), start), 0.5f) << "not back at the counter";
    for (Light* l : Lamps()) EXPECT_TRUE(l->enabled());
    EXPECT_TRUE(Find("Kitchen/CounterGate/Closed")->activeSelf());
    // The night starts over: he walks in again as its first guest.
    EXPECT_FALSE(quiet) << "the one who came for the cook is still there";
    Customer* again = queue->GetCurrentCustomer();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().name.rfind("CustomerQuietMan", 0), 0u);
    EXPECT_FALSE(again->followPlayer);
    EXPECT_EQ(gm->currentCustomer, 0);
}

TEST_F(StoryNights, TheLightsBackOnDuringTheChaseSendTheQuietManAwayAndBringTheNextGuest) {
    Customer* quiet = Arrive(6);
    ASSERT_NE(quiet, nullptr);
    Press(quiet);
    ClickThrough();
    Seconds(0.5f);
    ASSERT_TRUE(quiet->followPlayer);
    // What the electric box sends when it is pressed on the last night.
    ReactionController::instance->InvokeReaction("TurnOnLights6");
    ReactionController::instance->InvokeReaction("TurnOnLights");
    Seconds(0.5f);
    EXPECT_FALSE(EndScreens::instance->deathScreenRunning());
    EXPECT_NE(queue->GetCurrentCustomer(), quiet);
    for (Light* l : Lamps()) EXPECT_TRUE(l->enabled());
    EXPECT_EQ(gm->currentCustomer, 1);
    Seconds(16);
    ASSERT_NE(queue->GetCurrentCustomer(), nullptr);
    EXPECT_EQ(queue->GetCurrentCustomer()->gameObject().name.rfind("CustomerRosa", 0), 0u);
}

// The electric box answers only a black-out: pressed on the last night before the chase it would
// otherwise send the Quiet Man away before he has even ordered.
TEST_F(StoryNights, TheElectricBoxCanBePressedOnlyWhileTheLightsAreOut) {
    std::vector<std::string> sent;
    const int listener =
        ReactionController::instance->reactionEvent.AddListener([&](const std::string& id) { sent.push_back(id); });
    auto lightsSent = [&] { return std::count(sent.begin(), sent.end(), std::string("TurnOnLights6")); };
    auto* box = Find("Kitchen/ElectricBox")->GetComponent<ElectricBox>();
    const Vector3 b = box->transform().position();
    auto pressBox = [&] {
        StandAt(b.x - 0.8f, b.z, 90);
        LookAt(b);
        Frame();
        Click(kLeft);
        Seconds(0.3f);
    };
    Ref<Customer> quiet = Arrive(6);
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(box->canInteract);
    pressBox();
    EXPECT_EQ(lightsSent(), 0) << "the box answered with the lights on";
    EXPECT_EQ(queue->GetCurrentCustomer(), quiet.get()) << "he was sent away before he ordered";

    Press(quiet.get());
    ClickThrough();
    Seconds(0.5f);
    ASSERT_TRUE(quiet && quiet->followPlayer);
    EXPECT_TRUE(box->canInteract) << "the black-out leaves the box to be pressed";
    pressBox();
    EXPECT_EQ(lightsSent(), 1);
    EXPECT_FALSE(quiet) << "the lights back on did not send him away";
    EXPECT_FALSE(box->canInteract) << "with the lights on the box is shut again";
    ReactionController::instance->reactionEvent.RemoveListener(listener);
}

// Each night's scares wait hidden until their night arms them, and meet the cook as he moves: the
// shadow by the window on night 3, the back counter's slamming door and silent radio on night 4,
// the figures at the edge of sight on night 6. The clock puts away what was never met.
TEST_F(StoryNights, TheNightsScaresWaitForTheirNightAndMeetTheCookWhereHeGoes) {
    std::vector<std::string> sent;
    const int listener =
        ReactionController::instance->reactionEvent.AddListener([&](const std::string& id) { sent.push_back(id); });
    auto heard = [&](const std::string& id) { return std::find(sent.begin(), sent.end(), id) != sent.end(); };
    auto send = [&](const std::string& id) {
        ReactionController::instance->InvokeReaction(id);
        Seconds(1.2f);
    };
    auto active = [&](const std::string& name) { return Find("Story/Scares/" + name)->activeSelf(); };
    for (const char* name : {"WindowShadow", "BackStep", "CornerBack", "CornerDining", "CornerBackWatch", "CornerDiningWatch"})
        EXPECT_FALSE(active(name)) << name << " shows before its night";
    gm->gameMode = GameModes::Story;

    // Night 3: the lights come back and someone stands by the window, until he is seen.
    StandAt(-0.6f, 0.75f, 180);
    send("TurnOnLights2");
    ASSERT_TRUE(active("WindowShadow"));
    Seconds(0.5f);
    EXPECT_FALSE(heard("WindowShadowSeen")) << "seen with the cook's back to him";
    LookAt(Find("Story/Scares/WindowShadow/Eyes")->transform().position());
    Seconds(0.3f);
    EXPECT_TRUE(heard("WindowShadowSeen"));
    EXPECT_FALSE(active("WindowShadow")) << "still there when looked at";

    // Night 4: along the back counter the door slams and the radio goes quiet for a while.
    auto* radio = Find("Story/Radio")->GetComponent<AudioSource>();
    ASSERT_TRUE(radio->isPlaying());
    send("dialog-3");
    ASSERT_TRUE(active("BackStep"));
    StandAt(-1.0f, -2.3f, 180);
    Frame(3);
    EXPECT_TRUE(heard("BackStep"));
    EXPECT_TRUE(Find("Story/Scares/BackDoor")->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(radio->isPlaying());
    Seconds(7.5f);
    EXPECT_TRUE(radio->isPlaying()) << "the radio never came back";

    // Night 6: after Cole's call a figure takes its place where the cook is not looking, and goes
    // as soon as it is glimpsed.
    StandAt(-0.6f, 0.75f, 0);
    send("dialog-6");
    const Vector3 corner = Find("Story/Scares/CornerBack/Eyes")->transform().position();
    EXPECT_TRUE(heard("CornerBackAway")) << "the back corner is out of sight from the counter";
    ASSERT_TRUE(active("CornerBack"));
    LookAt(corner);
    Seconds(0.3f);
    EXPECT_TRUE(heard("CornerBackSeen"));
    EXPECT_FALSE(active("CornerBack"));

    ReactionController::instance->InvokeReaction("ClockClicked");
    Seconds(0.2f);
    for (const char* name : {"CornerDining", "CornerDiningWatch"}) EXPECT_FALSE(active(name)) << name << " outlived the night";
    ReactionController::instance->reactionEvent.RemoveListener(listener);
}

// In the story the rat runs in the kitchen from the second night and Dell's knife lies on its
// rack from the sixth; each day start looks again, and outside the story both are always there.
TEST_F(StoryNights, TheRatAndTheKnifeTurnUpOnTheirNights) {
    SceneObject* knife = Find("Kitchen/Knife");
    SceneObject* rat = Find("Kitchen/Rat");
    ASSERT_TRUE(knife && rat);
    auto dayStarts = [&](GameModes mode, int day) {
        gm->gameMode = mode;
        gm->currentDay = day;
        ReactionController::instance->InvokeReaction("NewDayStarted");
        Frame(2);
    };
    struct Case {
        GameModes mode;
        int day;
        bool rat, knife;
    };
    for (const Case& c : {Case{GameModes::Story, 0, false, false}, Case{GameModes::Story, 1, true, false},
                          Case{GameModes::Story, 4, true, false}, Case{GameModes::Story, 5, true, true},
                          Case{GameModes::Story, 6, true, true}, Case{GameModes::Endless, 0, true, true}}) {
        dayStarts(c.mode, c.day);
        EXPECT_EQ(rat->activeSelf(), c.rat) << "mode " << int(c.mode) << " day " << c.day;
        EXPECT_EQ(knife->activeSelf(), c.knife) << "mode " << int(c.mode) << " day " << c.day;
    }
}

TEST_F(StoryNights, OrdinaryCustomersKeepToTheDiningRoomAndTheCookCannotWalkThroughTheShutGate) {
    ASSERT_TRUE(NavMesh::EnsureBaked());
    auto diningOnly = [&](const char* from, const char* to) {
        std::vector<Vector3> corners;
        ASSERT_TRUE(NavMesh::CalculatePath(Find(std::string("Points/") + from)->transform().position(),
                                           Find(std::string("Points/") + to)->transform().position(), corners));
        for (const Vector3& c : corners) EXPECT_GT(c.z, 2.05f) << from << " to " << to << " passes " << c.x << ", " << c.z;
    };
    diningOnly("CustomerStart", "CustomerKiosk");
    diningOnly("CustomerKiosk", "CustomerEnd");
    // Yet the kitchen's far corner can be reached from the ordering place.
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(Find("Points/KillerDeathPos")->transform().position(), {0.4f, 0, -2.2f}, corners));
    EXPECT_LT(Vector3::Distance(corners.back(), {0.4f, corners.back().y, -2.2f}), 0.3f);

    StandAt(1.74f, 1.0f, 0);
    InputDevices::InjectKey(KeyCode::W, true);
    Seconds(2);
    InputDevices::InjectKey(KeyCode::W, false);
    Frame();
    EXPECT_LT(player->transform().position().z, 1.5f) << "the cook walked out through the gate";
}

// The built-in player works the first night through the player's inputs: it presses each guest,
// clicks through the talk, cooks what the board says and throws it over the counter.
TEST_F(StoryNights, TheBotPressesEveryGuestOfTheFirstNightAndServesThemAll) {
    bool clock = false;
    int listener = ReactionController::instance->reactionEvent.AddListener([&](const std::string& id) { clock |= id == "Clock"; });
    // The shift starts at the counter, as the day screen leaves the cook there, with the menu out of the way.
    World::Get().FindObjectOfType<MainMenu>()->SetEnabled(false);
    player->MoveAndRotateTo(gm->startingPos.get());
    Bot::Enable();
    Arrive(0);
    for (int i = 0; i < 60 * 60 * 6 && !clock; ++i) Frame();
    Bot::Disable();
    ReactionController::instance->reactionEvent.RemoveListener(listener);
    EXPECT_TRUE(clock) << "the night never ended; " << gm->ordersCompleted << " served, guest " << gm->currentCustomer;
    EXPECT_EQ(gm->ordersCompleted, int(queue->days[0].customerPrefabs.size()));
}

}  // namespace
