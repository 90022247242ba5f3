/*
 * Runs the bot's brain through one whole practice order in a kitchen scene and checks the burger
 * it ends up holding. The scene is stocked first, then the order is set, the bot enabled and the
 * world run until the brain reports the practice done or the limit of 120 is reached.
 */
#include <algorithm>

#include "game/bot/BotKitchen.h"
#include "tests/game/bot/BotKitchenScene.h"

namespace {

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

OrdedItemNew Order(int id, std::vector<int32_t> additions) {
    OrdedItemNew o;
    o.objectID = id;
    o.additions = std::move(additions);
    return o;
}

using BotBrainTest = BotKitchenScene;

TEST_F(BotBrainTest, CooksAPattyAndAssemblesABurgerWithWhatTheOrderAsks) {
    Bun* bun = MakeBun("Burger Bun", 0);
    Burger* patty = Item<Burger>("Raw Burger", 12);
    GrabObject* lettuce = Ingredient("Lettuce", 14);
    GrabObject* cheddar = Ingredient("Cheddar", 13);
    // Neither this topping nor the mustard is ordered; the exact comparison of additions below
    // fails if the bot uses extras.
    Ingredient("Topping 23", 23);
    SauceBottle* ketchup = Bottle("Ketchup", 10);
    Bottle("Mustard", 9);
    Frame(30);
    Vector3 ketchupHome = ketchup->transform().position();

    Bot::Get().brain().SetPractice({Order(0, {14, 10, 13})});
    Bot::Enable();
    ASSERT_TRUE(RunUntil([] { return Bot::Get().brain().practiceDone(); }, 120))
        << "still busy with: " << Bot::Get().brain().doing();

    EXPECT_EQ(player->getGrabObj(), bun) << "the finished burger is in the hands";
    EXPECT_EQ(bun->meatType, Bun::MeatType::Done);
    EXPECT_EQ(patty->meatType, Bun::MeatType::Done) << "cooked on the grill before it went on the bun";
    // Sorted because the order of stacking does not matter.
    EXPECT_EQ(Sorted(bun->additions), (std::vector<int>{10, 13, 14}));
    EXPECT_TRUE(bun->hasKetchup);
    EXPECT_FALSE(bun->hasMustard);
    EXPECT_FALSE(lettuce->canInteract);
    EXPECT_FALSE(cheddar->canInteract);
    EXPECT_FALSE(ketchup->isEquiped()) << "the bottle was put down again";
    EXPECT_LT(Vector3::Distance(ketchup->transform().position(), ketchupHome), 0.5f);
}

}  // namespace
