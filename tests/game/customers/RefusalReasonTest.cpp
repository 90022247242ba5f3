#include "CustomerScene.h"
#include "tests/support/TestScreens.h"
#include "game/flow/RefusalReason.h"

namespace {

constexpr int kRaw = 1, kDone = 2, kBurned = 3, kNoMeat = 0, kNoBun = -1;

OrdedItemNew Line(int id, std::vector<int32_t> additions = {}) { return {id, false, std::move(additions)}; }

TEST(RefusalReason, NamesWhatIsWrongWithTheItem) {
    const std::vector<OrdedItemNew> order{Line(kBurger, {kCheddar, kKetchup}), Line(kCoffee),
                                          Line(kBurger, {kLettuce}), Line(kPancakes, {kKetchup})};
    struct Case {
        const char* what;
        DeliveredItem item;
        const char* reason;
    } cases[] = {
        {"a dish nobody ordered", {kHotdog, {}, kDone, false}, "RefusedWrongDish"},
        {"a stinky coffee", {kCoffee, {}, kNoBun, true}, "RefusedStinky"},
        {"a raw burger", {kBurger, {kLettuce}, kRaw, false}, "RefusedRaw"},
        {"a burned burger", {kBurger, {kLettuce}, kBurned, false}, "RefusedBurned"},
        {"a bun without its patty", {kBurger, {kLettuce}, kNoMeat, false}, "RefusedMissing"},
        {"a burger short of its ketchup", {kBurger, {kCheddar}, kDone, false}, "RefusedMissing"},
        {"a burger with one cheddar too many", {kBurger, {kCheddar, kCheddar, kKetchup}, kDone, false}, "RefusedExtra"},
        {"a burger with mustard nobody asked for", {kBurger, {kLettuce, kMustard}, kDone, false}, "RefusedExtra"},
        {"a plain burger, closest to the lettuce one", {kBurger, {}, kDone, false}, "RefusedMissing"},
        {"a burger that matches the second burger", {kBurger, {kLettuce}, kDone, false}, ""},
        {"a coffee", {kCoffee, {}, kNoBun, false}, ""},
        {"pancakes whatever is on them", {kPancakes, {kMustard}, kNoBun, false}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusalReason(order, c.item), c.reason) << c.what;
}

TEST(RefusalReason, ALineAlreadyServedIsNoLongerOnTheOrder) {
    std::vector<OrdedItemNew> order{Line(kCoffee), Line(kBurger)};
    order[0].orderDone = true;
    EXPECT_EQ(RefusalReason(order, {kCoffee, {}, kNoBun, false}), "RefusedWrongDish");
    EXPECT_EQ(RefusalReason({}, {kCoffee, {}, kNoBun, false}), "RefusedWrongDish");
}

class RefusalShown : public CustomerScene {
protected:
    TestScreens screens;
    void SetUp() override {
        CustomerScene::SetUp();
        GameScreens::current = &screens;
    }
    void TearDown() override {
        GameScreens::current = nullptr;
        CustomerScene::TearDown();
    }
};

TEST_F(RefusalShown, ATurnedDownItemTellsThePlayerWhyAndAServedOneSaysNothing) {
    gm->gameMode = GameModes::Endless;
    timer->currentTimerInSeconds = 60;
    std::vector<OrdedItemNew> order{Ordered(kBurger, {kCheddar}), Ordered(kCoffee)};
    Customer* c = SpawnAndWaitAtCounter(&order);
    ASSERT_NE(c, nullptr);

    Throw(Dish(kHotdog), c);
    Bun* raw = Dish<Bun>(kBurger, {kCheddar});
    raw->meatType = Bun::MeatType::Raw;
    Throw(raw, c);
    Throw(Dish(kCoffee), c);
    EXPECT_EQ(screens.reasons, (std::vector<std::string>{"RefusedWrongDish", "RefusedRaw"}));
    EXPECT_TRUE(Marked(1));
}
}  // namespace
