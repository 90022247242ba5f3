/*
 * Checks how a customer judges deliveries, draws up its order and reacts when a dialog ends. Most
 * tests put a lone customer from Judge() into the scene, choose a game mode and day on the game
 * manager, and then call the customer's methods directly. Endless and story orders both end up in
 * `endlessOrder`, which the delivery checks read and mark line by line. Outcomes show in that
 * list, on the white board, in the reactions sent, and in the queue's pending call to
 * SpawnCustomer.
 */
#include "CustomerScene.h"

namespace {

// Two different additions for cases where only their number and order matter, not which
// ingredients they are.
constexpr int kX = kCheddar, kY = kLettuce;

// Supplies a customer that is not part of the queue, so each rule can be tested by a direct call.
class OrderRulesTest : public CustomerScene {
protected:
    // A customer standing where it was made, for rules that need no walking.
    Customer* Judge() {
        Customer* c = World::Get().CreateObject("Judge")->AddComponent<Customer>();
        // Indexed by day: dialog 19 takes the order on day 0 and dialog 12 on day 1. The dialog
        // one higher, 20 or 13, is the thanks for that day.
        c->dayTextDialogID = {19, 12};
        Frame();
        return c;
    }
};

TEST_F(OrderRulesTest, AdditionsAreComparedAsMultisets) {
    struct Case {
        std::vector<int> a, b;
        bool same;
    };
    // {kX, kX, kY} against {kX, kY, kY} is the telling case: equal length and the same distinct
    // values, but two and one against one and two, so they differ. Comparing sizes or plain sets
    // would miss it.
    const Case cases[] = {
        {{kX, kX, kY}, {kY, kX, kX}, true}, {{kX, kX, kY}, {kX, kY}, false}, {{kX, kX, kY}, {kX, kY, kY}, false},
        {{}, {}, true},                     {{kX}, {}, false},               {{kX, kX}, {kX}, false},
        {{kKetchup, kKetchup}, {kKetchup, kKetchup}, true}, {{kMustard, kX, kY}, {kY, kMustard, kX}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " vs " + ::testing::PrintToString(c.b));
        EXPECT_EQ(Customer::areAdditionsSame(c.a, c.b), c.same);
        // Compared the other way round too, because a test for containment alone would accept {kX}
        // against {kX, kX} in one direction.
        EXPECT_EQ(Customer::areAdditionsSame(c.b, c.a), c.same);
    }
}

TEST_F(OrderRulesTest, ADeliveryMatchesTheFirstOpenItemItSatisfiesAndIsAlwaysConsumed) {
    gm->gameMode = GameModes::Endless;
    Customer* judge = Judge();
    struct Case {
        const char* name;
        std::vector<OrdedItemNew> order;
        int id;
        std::vector<int> additions;
        int match;  // -1: no match
        bool stinky = false;
    };
    // A line that would match but is served already, so the search has to pass over it to the next
    // one.
    OrdedItemNew doneOne = OrderLine(kBurger, {kX});
    doneOne.orderDone = true;
    const Case cases[] = {
        {"same additions in another order", {OrderLine(kBurger, {kX, kX, kY})}, kBurger, {kY, kX, kX}, 0},
        {"one addition short", {OrderLine(kBurger, {kX, kX, kY})}, kBurger, {kX, kY}, -1},
        {"one of each twice", {OrderLine(kBurger, {kX, kX, kY})}, kBurger, {kX, kY, kY}, -1},
        {"the second of two burgers", {OrderLine(kBurger, {kX}), OrderLine(kBurger, {kY})}, kBurger, {kY}, 1},
        {"the first is done already", {doneOne, OrderLine(kBurger, {kX})}, kBurger, {kX}, 1},
        {"pancakes whatever their additions", {OrderLine(kPancakes)}, kPancakes, {kKetchup, kMustard}, 0},
        {"eggs whatever their additions", {OrderLine(kEggs, {kKetchup})}, kEggs, {}, 0},
        {"another item", {OrderLine(kCoffee)}, kHotdog, {}, -1},
        {"stinky", {OrderLine(kCoffee)}, kCoffee, {}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh order for every case, so no line marked done by one case can affect the next.
        judge->endlessOrder = c.order;
        GrabObject* g = Dish(c.id, c.additions);
        Frame();
        // This case hands a coffee to a customer who ordered coffee, so the stink alone must cause
        // the refusal.
        if (c.stinky) g->SetStinky(false);
        int orderID = -1;
        bool matched = judge->orderCompletedEndlessMode(g, orderID);
        EXPECT_EQ(matched, c.match >= 0);
        // Without a match the index comes back as 0, not as the -1 passed in. A 0 therefore means
        // the first line only when the method also returned true.
        EXPECT_EQ(orderID, c.match >= 0 ? c.match : 0);
        // Matched or not, the dish is used up. The frame that follows lets the removal happen
        // before the next dish is made.
        EXPECT_TRUE(g->gameObject().destroyRequested());
        Frame();
    }
}

TEST_F(OrderRulesTest, OfTwoBurgersTheOneWhoseAdditionsMatchIsCrossedOut) {
    gm->gameMode = GameModes::Endless;
    Customer* judge = Judge();
    judge->endlessOrder = {OrderLine(kBurger, {kX}), OrderLine(kBurger, {kY, kKetchup})};
    board->UpdateWhiteBoard(judge->endlessOrder, false);
    // orderCompleted returns true only once the whole order is served. This dish is accepted and
    // its line crossed out, yet the result is false because the first burger is still open.
    EXPECT_FALSE(judge->orderCompleted(Dish(kBurger, {kKetchup, kY})));
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(judge->endlessOrder[0].orderDone);
    EXPECT_TRUE(judge->endlessOrder[1].orderDone);
    EXPECT_FALSE(judge->orderCompleted(Dish(kBurger, {kKetchup, kY}))) << "the second burger is served already";
    EXPECT_EQ(SentCount("PlayXBadParticle"), 1);
    // The last open line, so now the order is complete.
    EXPECT_TRUE(judge->orderCompleted(Dish(kBurger, {kX})));
    // Three dishes were handed over and two accepted. The refused one gave the bad particle
    // instead.
    EXPECT_EQ(SentCount("positiveFeedback"), 2);
}

TEST_F(OrderRulesTest, EndlessOrdersHaveOneToFourItemsWithTheirAdditionsDrawnByOdds) {
    gm->gameMode = GameModes::Endless;
    // The odds are percentages and may lie outside 0 to 100: 100 and 150 always add, -5 never
    // does, and 50 adds about half the time. Every burger therefore has kX and kY, and only the
    // ketchup varies.
    gm->availableOrders = {Entry(kBurger, 20, true, {{kX, 100, false}, {kKetchup, 50, false}, {kMustard, -5, false}, {kY, 150, false}})};
    Customer* judge = Judge();
    judge->interactableName = "Customer";
    std::vector<int> sizes(6, 0);
    int items = 0, ketchups = 0;
    for (int run = 0; run < 200; ++run) {
        judge->GenerateEndlessOrder();
        // Slot 5 collects every size from 5 up, which keeps the index within the vector. It and
        // slot 0 must both stay empty.
        sizes[std::min<size_t>(judge->endlessOrder.size(), 5)]++;
        for (const OrdedItemNew& item : judge->endlessOrder) {
            ++items;
            EXPECT_EQ(item.objectID, kBurger);
            EXPECT_FALSE(item.orderDone);
            bool ketchup = std::count(item.additions.begin(), item.additions.end(), kKetchup) == 1;
            ketchups += ketchup;
            // The additions keep the order of the menu entry, so ketchup, when drawn, stands
            // between the other two.
            EXPECT_EQ(item.additions, ketchup ? std::vector<int>({kX, kKetchup, kY}) : std::vector<int>({kX, kY}));
        }
    }
    EXPECT_EQ(judge->interactableName, "");
    EXPECT_EQ(sizes[0] + sizes[5], 0);
    // With 200 orders an even draw would give about 50 of each size, so more than 20 is a loose
    // lower bound.
    for (int n = 1; n <= 4; ++n) EXPECT_GT(sizes[size_t(n)], 20) << n << " items";
    // Integer bounds around one half: for 500 items the ketchups must number between 175 and 325,
    // both excluded.
    EXPECT_GT(ketchups, items * 35 / 100);
    EXPECT_LT(ketchups, items * 65 / 100);
}

TEST_F(OrderRulesTest, AStoryCustomerOrdersWhatItsDayListsAndTheKillerHasNothing) {
    gm->gameMode = GameModes::Story;
    Customer* judge = Judge();
    OrderMenu day0, day1;
    day0.orderItems = {OrderLine(kCoffee)};
    day1.orderItems = {OrderLine(kBurger, {kX, kKetchup}), OrderLine(kHotdog, {kMustard})};
    judge->dayOrders = {day0, day1};
    judge->interactableName = "Customer";
    // currentDay is the index into dayOrders, so this picks the second menu.
    gm->currentDay = 1;
    judge->GenerateEndlessOrder();
    ASSERT_EQ(judge->endlessOrder.size(), 2u);
    EXPECT_EQ(judge->endlessOrder[0].objectID, kBurger);
    EXPECT_EQ(judge->endlessOrder[0].additions, (std::vector<int>{kX, kKetchup}));
    EXPECT_EQ(judge->endlessOrder[1].objectID, kHotdog);
    EXPECT_EQ(judge->interactableName, "Customer");

    log.clear();
    // Day 2 is past the end of the two menus. The order left from day 1 must be cleared, not kept,
    // and the case is logged.
    gm->currentDay = 2;
    judge->GenerateEndlessOrder();
    EXPECT_TRUE(judge->endlessOrder.empty());
    EXPECT_TRUE(Logged("KILLER NO ORDER!"));
}

TEST_F(OrderRulesTest, DialogEndsTurnIntoReactionsAndOrderTheCustomerThankItOrScare) {
    gm->gameMode = GameModes::Story;
    gm->currentDay = 0;
    Customer* judge = Judge();
    OrderMenu day0;
    day0.orderItems = {OrderLine(kCoffee)};
    judge->dayOrders = {day0};
    // The order has to exist before the dialogs run, because the end of dialog 19 is what writes
    // it on the board.
    judge->GenerateEndlessOrder();
    judge->interactableName = "Customer";

    struct Event {
        int dialog, text;
        bool last, stopNext;
        const char* reaction;
        bool ordered, leaves;
    };
    // Dialog 19 is this customer's order on day 0 and 20 its thanks; 5 belongs to someone else.
    const Event events[] = {
        {19, 0, false, false, "dialog19step0", false, false}, {19, 1, false, false, "dialog19step1", false, false},
        {5, 2, true, false, "dialog5", false, false},         {19, 1, true, false, "dialog19", true, false},
        {20, 0, false, false, "dialog20step0", true, false},  {20, 1, true, false, "dialog20", true, false},
    };
    // A step in the middle of a dialog sends an id with its text number, the last one the bare
    // dialog id. Only the last step of dialog 19 sets DidOrder: dialog 5 also ends but leaves it
    // false, and the thanks keep it true.
    for (const Event& e : events) {
        SCOPED_TRACE(e.reaction);
        sent.clear();
        judge->DialogEventDone(e.dialog, e.text, e.last, e.stopNext);
        EXPECT_EQ(sent, std::vector<std::string>{e.reaction});
        EXPECT_EQ(judge->DidOrder(), e.ordered);
    }
    EXPECT_EQ(Line(0), "Coffee\n");
    EXPECT_EQ(judge->interactableName, "");
    // The thanks of dialog 20 end in a scare: the customer stays where it is and cannot be served.
    EXPECT_FALSE(judge->canInteract);
    // The order is not counted and no next customer is scheduled, unlike after the plain thanks in
    // the next test.
    EXPECT_EQ(gm->ordersCompleted, 0);
    EXPECT_FALSE(queue->IsInvoking("SpawnCustomer"));
}

TEST_F(OrderRulesTest, AThankYouDialogThatStopsTheNextCustomerLetsTheCustomerLeaveAlone) {
    gm->gameMode = GameModes::Story;
    gm->currentDay = 1;
    // Day 1 has two guests, so someone is left to follow the customer at index 0.
    queue->days = {Day{}, Day{{guests[0], guests[1]}}};
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        // Both passes share one queue and game manager, so a pending spawn and the customer index
        // are reset. ordersCompleted is left to add up.
        queue->CancelInvoke();
        gm->currentCustomer = 0;
        Customer* judge = Judge();
        judge->DialogEventDone(12, 0, true, false);
        judge->DialogEventDone(13, 1, true, stop);
        EXPECT_EQ(queue->IsInvoking("SpawnCustomer"), !stop);
        // When the next customer is held back, the index stays at 0 as well. Otherwise it moves on
        // to the second guest.
        EXPECT_EQ(gm->currentCustomer, stop ? 0 : 1);
        EXPECT_FALSE(judge->canInteract);
    }
    // Both passes count: holding back the next customer does not take away the completed order.
    EXPECT_EQ(gm->ordersCompleted, 2);
}

}  // namespace
