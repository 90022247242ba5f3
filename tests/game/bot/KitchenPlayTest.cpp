/*
 * Lets the bot cook one requested dish in a real kitchen scene and checks what it ends up holding.
 * Each parameter opens its scene and begins play, the order is handed to the bot's brain before
 * the bot is enabled, and the world is then stepped until the brain reports the practice done. The
 * result is read from the player's hands, since no customer takes the dish away.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "game/bot/Bot.h"
#include "game/ui/MainMenu.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/kitchen/Bun.h"
#include "BotShippedScene.h"

namespace {

// A shipped kitchen played by the bot with nobody to serve: it makes each dish on request and
// ends with it in the hands. The test kitchen has its ingredients lying about, the diner hands
// them out from package boxes.
struct DishCase {
    const char* scene;
    const char* name;
    int id;
    std::vector<int> additions;
};

class KitchenPlay : public BotShippedScene<DishCase> {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp and skips the test body, so play never begins in a scene
        // that did not open.
        ASSERT_TRUE(Open(GetParam().scene));
        ASSERT_TRUE(BeginPlay());
    }
};

TEST_P(KitchenPlay, MakesTheDishFromWhatLiesInTheKitchen) {
    const DishCase& c = GetParam();
    OrdedItemNew order;
    order.objectID = c.id;
    order.additions.assign(c.additions.begin(), c.additions.end());
    Bot::Get().brain().SetPractice({order});
    Bot::Enable();
    bool done = false;
    // The limit is 60 * 150 = 9000 steps of 1/60 s, or 150 seconds of game time; the loop stops at
    // the first step after which the dish is reported done.
    for (int i = 0; i < 60 * 150 && !done; ++i) {
        World::Get().Step(1.0 / 60);
        done = Bot::Get().brain().practiceDone();
    }
    std::string story;
    // Only lines that begin with "Bot:" are kept, so a timeout prints the bot's own account
    // without the rest of the log.
    for (const std::string& l : log)
        if (l.rfind("Bot:", 0) == 0) story += l + "\n";
    ASSERT_TRUE(done) << "still busy with " << Bot::Get().brain().doing() << "\n" << story;

    GrabObject* dish = PlayerController::instance->getGrabObj();
    ASSERT_NE(dish, nullptr);
    EXPECT_EQ(dish->grabObjectID, c.id);
    std::vector<int> got(dish->additions.begin(), dish->additions.end()), want = c.additions;
    // Both lists are sorted because the order in which additions went on does not matter, but
    // duplicates still count.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    // This dish is ordered with no additions yet ends up with four entries, so it is compared with
    // a fixed list instead of the order.
    if (c.id == 38) {
        EXPECT_EQ(got, (std::vector<int>{2, 2, 26, 26})) << "two sausages and two fried eggs";
    } else {
        EXPECT_EQ(got, want);
    }
    // Dishes without a Bun component, such as a salad, skip the meat check.
    if (Bun* bun = dish->GetComponent<Bun>()) {
        EXPECT_EQ(bun->meatType, Bun::MeatType::Done);
    }
    EXPECT_FALSE(dish->isStinky());
}

INSTANTIATE_TEST_SUITE_P(Dishes, KitchenPlay,
                         ::testing::Values(DishCase{"TestKitchen", "BurgerWithEverything", 0, {14, 13, 23, 25, 10, 9}},
                                           DishCase{"TestKitchen", "PlainBurger", 0, {}},
                                           DishCase{"TestKitchen", "HotdogWithLettuceAndMustard", 1, {14, 9}},
                                           DishCase{"TestKitchen", "Salad", 20, {14, 25, 23}},
                                           DishCase{"Diner", "BurgerWithEverything", 0, {14, 13, 23, 25, 10, 9}},
                                           DishCase{"Diner", "HotdogWithLettuceAndKetchup", 1, {14, 10}},
                                           DishCase{"Diner", "Salad", 20, {14, 23}},
                                           DishCase{"Diner", "EggsAndSausages", 38, {}}),
                         [](const auto& info) { return std::string(info.param.scene) + "_" + info.param.name; });

}  // namespace
