/*
 * Checks which reason is given for turning down a delivered item, first by calling RefusalReason
 * on plain data and then in a scene. The data tests pair an order with a DeliveredItem and compare
 * the returned id. The scene test throws dishes at a guest at the counter and reads the reasons
 * that reach the player's screens.
 */
#include "CustomerScene.h"
#include "game/flow/RefusalReason.h"

namespace {

// States of the meat in a delivered item. kNoMeat is a bun with no patty in it, while kNoBun goes
// with items such as coffee that have no meat to judge.
constexpr int kRaw = 1, kDone = 2, kBurned = 3, kNoMeat = 0, kNoBun = -1;

TEST(RefusalReason, NamesWhatIsWrongWithTheItem) {
    // Two burger lines, so a wrong burger has to be measured against the closer one. A plain
    // burger lacks one addition of the lettuce line but two of the other, and is reported as
    // missing something.
    const std::vector<OrdedItemNew> order{OrderLine(kBurger, {kCheddar, kKetchup}), OrderLine(kCoffee),
                                          OrderLine(kBurger, {kLettuce}), OrderLine(kPancakes, {kKetchup})};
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
    std::vector<OrdedItemNew> order{OrderLine(kCoffee), OrderLine(kBurger)};
    order[0].orderDone = true;
    EXPECT_EQ(RefusalReason(order, {kCoffee, {}, kNoBun, false}), "RefusedWrongDish");
    // An empty order is treated like one without a matching line.
    EXPECT_EQ(RefusalReason({}, {kCoffee, {}, kNoBun, false}), "RefusedWrongDish");
}

class RefusalShown : public CustomerScene {
protected:
    // The base builds the scene first. After that the current screens are pointed at the fixture's
    // own, whose list of reasons the test reads.
    void SetUp() override {
        CustomerScene::SetUp();
        GameScreens::current = &screens;
    }
};

TEST_F(RefusalShown, ATurnedDownItemTellsThePlayerWhyAndAServedOneSaysNothing) {
    std::vector<OrdedItemNew> order{OrderLine(kBurger, {kCheddar}), OrderLine(kCoffee)};
    Customer* c = EndlessGuestAtCounter(order);
    ASSERT_NE(c, nullptr);

    Throw(Dish(kHotdog), c);
    Bun* raw = Dish<Bun>(kBurger, {kCheddar});
    // The cheddar matches the order, so the raw meat is the only thing left to refuse.
    raw->meatType = Bun::MeatType::Raw;
    Throw(raw, c);
    Throw(Dish(kCoffee), c);
    EXPECT_EQ(screens.reasons, (std::vector<std::string>{"RefusedWrongDish", "RefusedRaw"}));
    EXPECT_TRUE(Marked(1));
}
}  // namespace
