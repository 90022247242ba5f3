/*
 * Plays customer visits from spawn to exit and checks what the queue, the clock, the board and the
 * sent reactions make of them. Most tests set a mode, bring a guest to the counter through the
 * scene helpers, deliver dishes and then compare the clock and the counts of sent names. Delays
 * are checked from both sides, by looking shortly before and shortly after the moment something is
 * due. Story tests fill the queue's days themselves, and the last two follow the chase that a
 * story guest can start.
 */
#include <cmath>
#include <set>

#include "CustomerScene.h"
#include "engine/core/Random.h"

namespace {

class CustomerTest : public CustomerScene {};

// The order is drawn at random, so the test builds its dishes from whatever the guest asked for
// instead of fixing an order of its own.
TEST_F(CustomerTest, AnEndlessCustomerIsServedItemByItemLeavesAndTheNextComesASecondLater) {
    gm->gameMode = GameModes::Endless;
    timer->currentTimerInSeconds = 100;
    queue->SpawnCustomer();
    Customer* c = Current();
    ASSERT_NE(c, nullptr);
    Frame();
    EXPECT_TRUE(c->canInteract) << "an Endless customer can be served from the moment it exists";
    EXPECT_FALSE(c->DidOrder());
    // The template carries the name "Customer", so an empty name here shows that spawning in this
    // mode clears it.
    EXPECT_EQ(c->interactableName, "");
    EXPECT_TRUE(c->characterAnimator->GetBool("walk"));
    // A copy, because the loop and the checks after it need the list while the guest is being
    // served and sent away.
    const std::vector<OrdedItemNew> order = c->endlessOrder;
    ASSERT_GE(order.size(), 1u);
    ASSERT_LE(order.size(), 4u);

    ASSERT_TRUE(WaitAtCounter(c));
    EXPECT_FALSE(c->characterAnimator->GetBool("walk"));
    // Yaw 180 looks along negative z, from the kiosk at z 1.75 back towards the origin.
    EXPECT_NEAR(c->transform().eulerAngles().y, 180, 0.01f) << "it faces the counter";
    EXPECT_EQ(SentCount("ServiceBellSound"), 1);
    EXPECT_TRUE(c->DidOrder());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Line(int(i)).empty(), i >= order.size()) << i;

    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<int> additions = order[i].additions;
        // Delivered in reverse to show that the sequence of additions does not matter: 13, 13, 10
        // is still met by 10, 13, 13.
        std::reverse(additions.begin(), additions.end());
        // Even a burger is made as a plain GrabObject here and not as a Bun, so its meat plays no
        // part in this test.
        Ref<GrabObject> dish = Dish(order[i].objectID, additions);
        float before = timer->currentTimerInSeconds;
        Throw(dish.get(), c);
        EXPECT_FALSE(dish) << "a delivered item is consumed";
        EXPECT_EQ(SentCount("positiveFeedback"), int(i) + 1);
        // The countdown display is hidden, so the clock stands still between deliveries and the
        // whole difference is this item's time.
        EXPECT_NEAR(timer->currentTimerInSeconds, before + gm->GetOrderTime(order[i]), 1e-3f);
        // The last item sends the customer away at once, and that wipes the board.
        if (i + 1 < order.size()) {
            EXPECT_TRUE(Marked(int(i)));
            EXPECT_TRUE(c->canInteract);
        }
    }

    EXPECT_FALSE(c->canInteract);
    EXPECT_EQ(gm->ordersCompleted, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Line(i).empty());
        EXPECT_FALSE(Marked(i));
    }
    EXPECT_TRUE(board->oldOrder.empty());
    EXPECT_TRUE(queue->IsInvoking("SpawnCustomer"));
    EXPECT_TRUE(c->characterAnimator->GetBool("walk")) << "it walks out";
    Ref<Customer> left = c;
    // The next guest is due one second after the last delivery. After 0.9 seconds the served guest
    // is still the current one; 0.15 more passes the mark.
    Seconds(0.9f);
    EXPECT_EQ(Current(), c);
    Seconds(0.15f);
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(Current(), c);
    ASSERT_TRUE(left) << "the served customer is still on its way out when the next one comes";
    EXPECT_TRUE(left->isLeaving());
    Vector3 last = left->transform().position();
    for (int i = 0; i < 900 && left; ++i) {
        // Stored before each frame, because the guest may be gone after it and its position could
        // no longer be read.
        last = left->transform().position();
        Frame();
    }
    EXPECT_FALSE(left) << "removed once it reached the door";
    EXPECT_LT(Vector3::Distance(last, queue->endPos->position()), 0.5f) << "and not before";
    EXPECT_NE(Current(), nullptr) << "the new customer stays";
}

TEST_F(CustomerTest, AWrongItemIsConsumedAndCostsFiveSeconds) {
    std::vector<OrdedItemNew> order{OrderLine(kCoffee)};
    Customer* c = EndlessGuestAtCounter(order);
    ASSERT_NE(c, nullptr);
    Ref<GrabObject> wrong = Dish(kHotdog);
    Throw(wrong.get(), c);
    EXPECT_FALSE(wrong);
    EXPECT_EQ(SentCount("PlayXBadParticle"), 1);
    // 60 seconds at the start less 5 for the wrong item.
    EXPECT_FLOAT_EQ(timer->currentTimerInSeconds, 55);
    ASSERT_FALSE(timer->bonusVerticalLayout->gameObject().children().empty());
    // New popups are appended to the column, so the last child belongs to the latest change.
    EXPECT_EQ(timer->bonusVerticalLayout->gameObject().children().back()->GetComponent<Text>()->text, "-00:05");
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(c->canInteract);
    EXPECT_FALSE(queue->IsInvoking("SpawnCustomer"));
}

TEST_F(CustomerTest, StinkyItemsAndBunsWithoutDoneMeatAreRefused) {
    // Two items, so that accepting the burger does not finish the visit and the guest is still
    // there for the coffee.
    std::vector<OrdedItemNew> order{OrderLine(kBurger, {kCheddar}), OrderLine(kCoffee)};
    Customer* c = EndlessGuestAtCounter(order);
    ASSERT_NE(c, nullptr);

    struct Case {
        const char* name;
        Bun::MeatType meat;
        bool accepted;
    };
    int bad = 0;
    for (Case k : {Case{"no meat", Bun::MeatType::None, false}, Case{"raw", Bun::MeatType::Raw, false},
                   Case{"burned", Bun::MeatType::Burned, false}, Case{"done", Bun::MeatType::Done, true}}) {
        SCOPED_TRACE(k.name);
        Bun* bun = Dish<Bun>(kBurger, {kCheddar});
        bun->meatType = k.meat;
        Throw(bun, c);
        // Counts refusals so far. The sent names pile up over the cases, so each case is compared
        // with the running total.
        bad += !k.accepted;
        EXPECT_EQ(SentCount("PlayXBadParticle"), bad);
        EXPECT_EQ(Marked(0), k.accepted);
    }
    // Three refused buns cost 5 seconds each, which leaves 45, and the accepted one adds the time
    // of its order line.
    EXPECT_FLOAT_EQ(timer->currentTimerInSeconds, 60 - 3 * 5 + gm->GetOrderTime(order[0]));

    Ref<GrabObject> coffee = Dish(kCoffee);
    Frame();
    // The argument is not the new state: the item counts as stinky after this call, as the next
    // line requires.
    coffee->SetStinky(false);
    ASSERT_TRUE(coffee->isStinky());
    Throw(coffee.get(), c);
    EXPECT_FALSE(coffee);
    // Three refused buns and this coffee.
    EXPECT_EQ(SentCount("PlayXBadParticle"), 4);
    EXPECT_FALSE(Marked(1));
    EXPECT_TRUE(c->canInteract);
}

TEST_F(CustomerTest, ItemsDroppedBeforeTheCustomerHasOrderedAreLeftAlone) {
    gm->gameMode = GameModes::Endless;
    queue->SpawnCustomer();
    Customer* c = Current();
    // The walk to the counter takes more than 2 seconds, so after half a second the guest is still
    // on its way and has not ordered.
    Seconds(0.5f);
    ASSERT_FALSE(c->DidOrder());
    Ref<GrabObject> early = Dish(kCoffee);
    DropOnto(early.get(), c);
    EXPECT_TRUE(early);
    // Neither answer may have been sent, so the item was not judged at all, rather than judged and
    // refused.
    EXPECT_EQ(SentCount("PlayXBadParticle") + SentCount("positiveFeedback"), 0);
}

TEST_F(CustomerTest, RelaxingWaitsTheRelaxIntervalBeforeTheNextCustomer) {
    gm->gameMode = GameModes::Relaxing;
    gm->relaxModeInterval = 10;
    std::vector<OrdedItemNew> order{OrderLine(kCoffee)};
    Customer* c = SpawnAndWaitAtCounter(&order);
    ASSERT_NE(c, nullptr);
    Ref<GrabObject> coffee = Dish(kCoffee);
    DropOnto(coffee.get(), c);
    ASSERT_FALSE(coffee);
    ASSERT_TRUE(queue->IsInvoking("SpawnCustomer"));
    Ref<Customer> left = c;
    // DropOnto already ran for a second, so delivery was up to 1 second ago. This check therefore
    // falls 9 to 10 seconds after it, and the one after 1.2 more seconds falls past the interval
    // of 10.
    Seconds(9.0f);
    EXPECT_FALSE(left) << "it walked out of the door meanwhile";
    EXPECT_EQ(Current(), nullptr);
    Seconds(1.2f);
    EXPECT_NE(Current(), nullptr);
}

TEST_F(CustomerTest, EachDeliveredItemAddsTheTimeOfTheCatalogEntryItWasDrawnFrom) {
    // Two entries for coffee, a quick one and a slow one: each item is timed by its own draw.
    gm->gameMode = GameModes::Relaxing;
    // Long enough that the queue brings nobody by itself; the loop below spawns every guest.
    gm->relaxModeInterval = 1000;
    gm->availableOrders = {Entry(kCoffee, 10, false, {}), Entry(kCoffee, 90, false, {})};
    timer->currentTimerInSeconds = 100;
    Random::InitState(7);
    std::set<int> gains;
    // Stops once both gains were seen and gives up after six guests. The fixed seed keeps the
    // draws the same from run to run.
    for (int n = 0; n < 6 && gains.size() < 2; ++n) {
        Customer* c = SpawnAndWaitAtCounter();
        ASSERT_NE(c, nullptr);
        // Read before serving, since the guest leaves with its last item.
        const size_t items = c->endlessOrder.size();
        for (size_t i = 0; i < items; ++i) {
            const float before = timer->currentTimerInSeconds;
            Ref<GrabObject> coffee = Dish(kCoffee);
            DropOnto(coffee.get(), c);
            ASSERT_FALSE(coffee);
            gains.insert(int(std::lround(timer->currentTimerInSeconds - before)));
        }
    }
    // A plain coffee earns its prepare time plus 2. If items were timed by the first entry with a
    // matching id, 92 would not turn up.
    EXPECT_EQ(gains, (std::set<int>{10 + 2, 90 + 2}));
}

TEST_F(CustomerTest, TheFirstFourEndlessCustomersAreFourDifferentGuests) {
    gm->gameMode = GameModes::Endless;
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) {
        // Each guest is spawned on top of the last without being served, as only the ids matter
        // here.
        queue->SpawnCustomer();
        ids.push_back(Current()->customerID);
        Frame();
    }
    // The sequence is random, so the ids are sorted before comparing; a repeated guest would still
    // show.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(CustomerTest, TheNoRepeatDrawUsesEveryGuestOncePerCycle) {
    for (int run = 0; run < 20; ++run) {
        Random::InitState(uint32_t(100 + run));
        // Drops what is left of the pool, so each run begins a new cycle whatever happened before
        // it.
        queue->availableNumbers.reset();
        std::vector<int> first, second;
        for (int i = 0; i < 4; ++i) first.push_back(queue->GetRandomNonRepeating());
        // The second four draws show that an emptied pool is refilled with all four guests.
        for (int i = 0; i < 4; ++i) second.push_back(queue->GetRandomNonRepeating());
        std::vector<int> sortedFirst = first, sortedSecond = second;
        std::sort(sortedFirst.begin(), sortedFirst.end());
        std::sort(sortedSecond.begin(), sortedSecond.end());
        EXPECT_EQ(sortedFirst, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(sortedSecond, (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(CustomerTest, APendingSpawnCancelledWithTheCustomerNeverHappens) {
    gm->gameMode = GameModes::Endless;
    queue->SpawnCustomer();
    Ref<Customer> c = Current();
    // Leaves a spawn waiting, due in 2 seconds, for the next call to cancel.
    queue->ForceSpawnNextCustomer(2);
    queue->DestroyCurrentCustomer(true);
    Frame();
    EXPECT_FALSE(c);
    // The static pointer has to be cleared together with the guest, or it would keep naming a
    // destroyed object.
    EXPECT_EQ(DialogCustomer::current, nullptr);
    // Waits past the 2 seconds, so a spawn that was still pending would have happened by now.
    Seconds(3);
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(CustomerTest, TheStoryDayGoesFromCustomerToCustomerAndEndsWithTheClockOrTheEnd) {
    gm->gameMode = GameModes::Story;
    // Day 0 has three guests and day 1 has one, so running out of guests can be tried both with a
    // day still to come and on the last day.
    queue->days = {Day{{guests[0], guests[1], guests[2]}}, Day{{guests[3]}}};
    struct Case {
        int day, customerBefore;
        bool spawns;
        const char* reaction;
    };
    // NextCustomer raises the index first. From 0 and 1 it lands on another guest of day 0; from 2
    // it reaches 3, past the end, which sends "Clock". On the last day going past the end sends
    // "EndGame".
    for (Case k : {Case{0, 0, true, ""}, Case{0, 1, true, ""}, Case{0, 2, false, "Clock"}, Case{1, 0, false, "EndGame"}}) {
        SCOPED_TRACE(std::to_string(k.day) + "/" + std::to_string(k.customerBefore));
        sent.clear();
        log.clear();
        gm->currentDay = k.day;
        gm->currentCustomer = k.customerBefore;
        // Removes the spawn left by the case before; otherwise IsInvoking would still be true in
        // the cases that should not spawn.
        queue->CancelInvoke();
        queue->NextCustomer();
        EXPECT_EQ(gm->currentCustomer, k.customerBefore + 1);
        EXPECT_EQ(queue->IsInvoking("SpawnCustomer"), k.spawns);
        // An empty reaction text stands for an empty list, so those cases also prove that nothing
        // at all was sent.
        EXPECT_EQ(sent, k.reaction[0] ? std::vector<std::string>{k.reaction} : std::vector<std::string>{});
        EXPECT_EQ(Logged("<color=green>Game over!</color>"), std::string(k.reaction) == "EndGame");
    }

    // The second customer of the first day comes 8 to 15 seconds after the first has left.
    queue->CancelInvoke();
    gm->currentDay = 0;
    gm->currentCustomer = 0;
    queue->NextCustomer();
    // Just under the shortest wait of 8 seconds. Together with the 7.2 below it makes 15.1, just
    // over the longest.
    Seconds(7.9f);
    EXPECT_EQ(Current(), nullptr);
    Seconds(7.2f);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->customerID, 1);
}

TEST_F(CustomerTest, AnEmptyPoolOrAnEmptyStoryDayBringsNoCustomerAndSaysSo) {
    gm->gameMode = GameModes::Endless;
    queue->allCustomers.clear();
    queue->SpawnCustomer();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Logged("SpawnCustomer: allCustomers of Customers is empty; no customer comes"));
    // With no guests to draw from, the result is -1, which is not a valid index.
    EXPECT_EQ(queue->GetRandomNonRepeating(), -1);

    gm->gameMode = GameModes::Story;
    queue->days = {Day{}};
    queue->SpawnCustomer();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Logged("SpawnCustomer: day 0 lists no customer 0; no customer comes"));
    // The only day is also the last one, so moving on from it ends the game.
    queue->NextCustomer();
    EXPECT_TRUE(Sent("EndGame"));
}

TEST_F(CustomerTest, TheHeadLooksAtThePlayerOnceTheCustomerHasTurnedAndStopsWhenItLeaves) {
    gm->gameMode = GameModes::Endless;
    // The player stands to one side so that facing the counter and facing the player differ by
    // roughly 34 degrees. From straight ahead, the last two direction checks could not tell head
    // from body.
    SceneObject* aside = Point("Aside", {1.2f, 1, 0});
    player->MoveAndRotateTo(&aside->transform());
    std::vector<OrdedItemNew> order{OrderLine(kCoffee)};
    queue->SpawnCustomer();
    Customer* c = Current();
    Frame();
    c->endlessOrder = order;
    Animator* animator = c->characterAnimator.get();
    Seconds(0.5f);
    // While the guest is still walking in, the head does not follow at all.
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), 0);
    ASSERT_TRUE(WaitAtCounter(c));
    Seconds(0.3f);
    // The weight is faded in rather than switched on: about halfway after 0.3 seconds and full by
    // 0.8.
    EXPECT_GT(c->currentLookAtWeight(), 0.3f);
    EXPECT_LT(c->currentLookAtWeight(), 0.7f);
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), c->currentLookAtWeight());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(c->currentLookAtWeight(), 1);
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), 1);
    // The head bone turns towards the camera, a little below it, while the body faces the counter.
    Vector3 toCamera = (camera->transform().position() - Vector3(0, 0.2f, 0) - c->headRotate->position()).normalized();
    // A dot product above 0.999 means within about 2.6 degrees; below 0.96, as for the body, means
    // more than 16 degrees off.
    EXPECT_GT(Vector3::Dot(c->headRotate->forward(), toCamera), 0.999f);
    EXPECT_LT(Vector3::Dot(c->transform().forward(), toCamera), 0.96f);

    Ref<GrabObject> coffee = Dish(kCoffee);
    DropOnto(coffee.get(), c);
    EXPECT_FALSE(c->isFollowingWithTheHead());
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), 0);
}

TEST_F(CustomerTest, TheKillerChasesThePlayerAndStabsOnceWithinReach) {
    gm->gameMode = GameModes::Story;
    gm->currentDay = 0;
    // Without day orders the guest comes in with nothing to ask for, which the log line below
    // reports.
    guests[0]->dayOrders = {};
    queue->days = {Day{{guests[0]}}};
    queue->SpawnCustomer();
    Customer* c = Current();
    Frame();
    EXPECT_TRUE(Logged("KILLER NO ORDER!"));
    EXPECT_TRUE(c->endlessOrder.empty());
    EXPECT_FALSE(c->canInteract) << "a story customer cannot be pressed while it walks in";

    gm->killerDeathPos = &Point("KillerSpot", {3, 0, 4})->transform();
    gm->killerDeathPos->SetEulerAngles({0, 270, 0});
    c->SetKillerEvent();
    // The guest is put on the spot at once and takes over its rotation, without any frame in
    // between.
    EXPECT_LT(Vector3::Distance(c->transform().position(), {3, 0, 4}), 0.05f);
    EXPECT_NEAR(c->transform().eulerAngles().y, 270, 0.01f);

    c->StartKillerSequence();
    auto* agent = c->GetComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 3);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 52000);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.8f);
    EXPECT_FLOAT_EQ(c->characterAnimator->GetFloat("walkSpeed"), 1.15f);
    EXPECT_TRUE(c->isFollowingWithTheHead());
    // Counts whole log lines equal to this text, so a second stab would show as 2.
    auto stabs = [this] { return std::count(log.begin(), log.end(), "STAB! Restart"); };
    auto distance = [&] { return Vector3::Distance(c->transform().position(), player->transform().position()); };
    float nearest = 100;
    for (int i = 0; i < 60 * 5 && stabs() == 0; ++i) {
        // Checked before each frame: as long as no stab is logged, the distance must still be
        // above 1.29.
        EXPECT_GT(distance(), 1.29f) << "no stab while the player is out of reach";
        Frame();
        nearest = std::min(nearest, distance());
    }
    EXPECT_LT(nearest, 1.45f) << "it came after the player";
    // It stops short of where the player stands; a player who steps towards it is within reach.
    if (stabs() == 0) {
        // The step is 0.4 towards the killer along the floor; height is left out so the player is
        // not moved up or down.
        Vector3 p = player->transform().position(), k = c->transform().position();
        player->MoveAndRotateTo(&Point("Closer", p + Vector3(k.x - p.x, 0, k.z - p.z).normalized() * 0.4f)->transform());
        Seconds(0.5f);
    }
    EXPECT_EQ(stabs(), 1);
    EXPECT_FALSE(c->followPlayer);

    // The chase is over: the player can walk off and is neither followed nor stabbed again.
    player->MoveAndRotateTo(&Point("Away", {-3, 1, -2})->transform());
    Vector3 stoppedAt = c->transform().position();
    Seconds(3);
    EXPECT_EQ(stabs(), 1);
    // Allows for a little sliding after the chase ends, but not for following the player to the
    // new place.
    EXPECT_LT(Vector3::Distance(c->transform().position(), stoppedAt), 0.3f);
}

TEST_F(CustomerTest, TheKnifeEndsTheStoryWhileTheKillerChases) {
    gm->gameMode = GameModes::Story;
    queue->days = {Day{{guests[0]}}};
    queue->SpawnCustomer();
    Customer* c = Current();
    Frame();
    // The chase has to be running first, so that the check on followPlayer shows KnifeDialog
    // ending it.
    c->StartKillerSequence();
    Frame();
    c->KnifeDialog();
    EXPECT_FALSE(c->followPlayer);
    EXPECT_EQ(SentCount("EndCredit"), 1);
}

}  // namespace
