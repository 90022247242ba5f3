/*
 * Runs the bot's fetch and place tasks one after the other in the small kitchen and checks the
 * outcome in the game's own state: what the player holds, what the station took, whether the patty
 * cooks, whether the binned item is gone. Run ticks a task until it ends or its time is up. A
 * timeout returns Running, so comparing with Done catches both a failed task and a stuck one.
 */
#include <memory>

#include "game/bot/BotFetchTask.h"
#include "game/bot/BotPlaceTask.h"
#include "game/bot/BotKitchen.h"
#include "game/core/InputSystem.h"
#include "tests/game/bot/BotKitchenScene.h"

namespace {

class BotTaskTest : public BotKitchenScene {
protected:
    // Every item the player has picked up, in order, so a wrong grab or a second try shows up even
    // if the right item is held at the end.
    std::vector<GrabObject*> equipped;

    void SetUp() override {
        BotKitchenScene::SetUp();
        player->onGrabObjEquip.AddListener([this](GrabObject* g) { equipped.push_back(g); });
    }

    // Returns the first match, so names in a test have to be unique; null when no item has the
    // name.
    GrabObject* Named(const std::string& name) {
        for (GrabObject* g : FindObjectsOfType<GrabObject>())
            if (g->gameObject().name == name) return g;
        return nullptr;
    }
};

// Where a fetched item is taken, and how the scene shows that it got there.
struct PutCase {
    const char* item;
    const char* where;
};

class BotPutTest : public BotTaskTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(BotPutTest, FetchesTheNamedItemAndPutsItWhereItBelongs) {
    const PutCase& c = GetParam();
    MakeBun("Burger Bun", 0);
    Item<Burger>("Raw Burger", 12);
    Item("Old Lettuce", 14);
    Item("Cheddar", 13);
    Frame(30);

    GrabObject* item = Named(c.item);
    ASSERT_NE(item, nullptr);
    // The bin destroys the item, after which the raw pointer must not be followed. The Ref turns
    // false instead and can still be asked.
    Ref<GrabObject> ref(item);
    BotFetchTask fetch(item);
    ASSERT_EQ(Run(fetch, 15), BotTask::Status::Done) << fetch.failure();
    ASSERT_EQ(player->getGrabObj(), item) << "picked up with the left button";
    EXPECT_EQ(equipped, std::vector<GrabObject*>{item});

    std::string where = c.where;
    std::unique_ptr<BotPlaceTask> place;
    if (where == "station") place = std::make_unique<BotPlaceTask>(BotKitchen::StationPoint(*station), BotPlaceTask::Mode::Drop, "station", 0.03f);
    else if (where == "grill") {
        // Run last refreshed the kitchen before the 30 settling frames it ends with, so the free
        // spots are read from a new look at the scene.
        Bot::Get().kitchen().Refresh();
        auto spots = Bot::Get().kitchen().GrillSpots(*grill);
        ASSERT_FALSE(spots.empty());
        place = std::make_unique<BotPlaceTask>(spots.front(), BotPlaceTask::Mode::Drop, "grill", 0.03f);
    } else {
        place = std::make_unique<BotPlaceTask>(BotKitchen::BinPoint(*bin), BotPlaceTask::Mode::Drop, "bin", 0.1f);
    }
    ASSERT_EQ(Run(*place, 15), BotTask::Status::Done) << place->failure();
    EXPECT_FALSE(player->hasGrabObj()) << "let go with the right button";

    if (where == "station") {
        EXPECT_EQ(station->currentCraftingObj.get(), item);
    } else if (where == "grill") {
        auto* patty = dynamic_cast<Burger*>(item);
        ASSERT_NE(patty, nullptr);
        // Lying on the grill is not enough: the patty must also cook through within 12 seconds of
        // game time.
        ASSERT_TRUE(RunUntil([&] { return patty->meatType == Bun::MeatType::Done; }, 12)) << "cook value " << patty->cookValue;
        EXPECT_TRUE(Bot::Get().kitchen().OnGrill(*patty));
    } else {
        EXPECT_FALSE(ref) << "the bin took it";
    }
}

// The destination becomes the test's name, so each may appear only once in the list.
INSTANTIATE_TEST_SUITE_P(Items, BotPutTest,
                         ::testing::Values(PutCase{"Burger Bun", "station"}, PutCase{"Raw Burger", "grill"},
                                           PutCase{"Old Lettuce", "bin"}),
                         [](const auto& info) { return std::string(info.param.where); });

}  // namespace

namespace {

// With the cursor free (a menu just closed, or no HUD captured it) the mouse does not turn the
// view; the bot looks with a gamepad's right stick instead.
TEST_F(BotTaskTest, LooksWithTheRightStickWhileTheCursorIsFree) {
    World::Get().CreateObject("Input")->AddComponent<InputSystem>();
    Cursor::SetLockState(CursorLockMode::None);
    Bun* bun = MakeBun("Burger Bun", 0);
    Frame(30);
    BotFetchTask fetch(bun);
    ASSERT_EQ(Run(fetch, 20), BotTask::Status::Done) << fetch.failure();
    EXPECT_EQ(player->getGrabObj(), bun);
    float yaw = player->transform().eulerAngles().y;
    // The player starts with yaw 0 towards +z, and +x is 90. The bun at (1.85, -0.5) has a bearing
    // of about 105 from the middle, which leaves room for the steps taken on the way.
    EXPECT_GT(yaw, 45.0f) << "the bun lies to the right, so the view turned right";
    EXPECT_LT(yaw, 135.0f);
    EXPECT_GE(Bot::Get().hands().gamepadId(), 0) << "a gamepad was plugged in to look with";
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
}

}  // namespace
