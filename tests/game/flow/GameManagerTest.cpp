/*
 * Checks how a GameManager times, draws and counts orders, how it lifts the hold on dialog clicks
 * when the coins appear, and how it loads from scene text. The base fixture creates a manager in
 * the test world before each test and moves time on by stepping fixed frames. A timer added to the
 * world feeds the manager's endlessTimerReducer when a frame runs, and GetOrderTime then
 * multiplies by that value, so tests step a frame between setting a timer and reading its effect.
 * The manager and timer are reached through static instance pointers, and blockSkipDialog is
 * static too, so state shared this way needs setting or clearing per case.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/story/DialogController.h"
#include "tests/support/GameScope.h"
#include "tests/support/SceneText.h"

namespace {

// Fixed step in seconds, so 60 frames make one second of game time whatever the speed of the
// machine.
constexpr double kFrame = 1.0 / 60.0;
// Addition ids: the burger entry lists kA as counted and kB as uncounted, and does not list kC,
// which the unlisted_addition case relies on.
constexpr int kA = 10, kB = 9, kC = 23;

// Counts the orders counter redraws the game manager asks for.
class CountingTimer : public TimerController {
public:
    int redraws = 0;
    // The base version is not called, so a redraw is counted here without any text to draw on.
    void UpdateOrdersText() override { ++redraws; }
};

class GameManagerTest : public ::testing::Test {
protected:
    // Unseeded, as the game's draws start, with the player held as at the game's start.
    GameScope scope{0, true};

    // The scope is a member and so is already in place when this runs; each test starts with one
    // live manager.
    void SetUp() override { gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    // Sets the elapsed seconds only. The manager's reducer keeps its old value until a frame has
    // been stepped.
    CountingTimer* AddTimer(float elapsed) {
        auto t = World::Get().CreateObject("Timer")->AddComponent<CountingTimer>();
        t->timeElapsedValue = elapsed;
        return t;
    }
    // The catalog entry of the order-time cases: 20 s, A counted, B not.
    static AvailableOrders Burger(bool countAdditions) {
        AvailableOrders o;
        o.nameOrder = "burger";
        o.mainOrderID = 0;
        o.prepareTime = 20;
        o.countAdditionInPrepareTime = countAdditions;
        // Each addon is given as id, odds and whether it counts towards the preparation time.
        o.availableAddons = {{kA, 50, true}, {kB, 50, false}};
        return o;
    }
    // Leaves catalogEntry at its default, so GetOrderTime has to find the entry by objectID.
    static OrdedItemNew Item(int id, std::vector<int32_t> additions) {
        OrdedItemNew item;
        item.objectID = id;
        item.additions = std::move(additions);
        return item;
    }

    // Borrowed from the world. After the object is destroyed this pointer dangles and must not be
    // used until it is assigned again.
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, ModeQueries) {
    struct Case {
        GameModes mode;
        bool endlessOrRelax, relax;
    };
    // A new manager starts in All, which counts as neither endless nor relaxing.
    EXPECT_EQ(gm->gameMode, GameModes::All);
    for (const Case& c : {Case{GameModes::All, false, false}, Case{GameModes::Story, false, false},
                          Case{GameModes::Endless, true, false}, Case{GameModes::Relaxing, true, true}}) {
        gm->gameMode = c.mode;
        EXPECT_EQ(gm->isEndlessOrRelaxMode(), c.endlessOrRelax) << int(c.mode);
        EXPECT_EQ(gm->isRelaxMode(), c.relax) << int(c.mode);
    }
}

TEST_F(GameManagerTest, InstanceFollowsTheLiveManager) {
    EXPECT_EQ(GameManager::instance, gm);
    Destroy(&gm->gameObject());
    // The static pointer is checked once a frame has run after Destroy, not straight after the
    // call.
    Frames(1);
    EXPECT_EQ(GameManager::instance, nullptr);
}

// A paying guest holds dialog clicks until the coins show; the hold must end with the coins, or
// with the manager that was to show them when it goes first (a static flag outlives the scene).
TEST_F(GameManagerTest, TheHoldOnDialogClicksWhileAGuestPaysEndsWithTheCoinsOrWithTheManager) {
    struct Case {
        const char* what;
        bool destroyed;
        int frames;
    } const cases[] = {{"the coins shown", false, 90}, {"the manager gone first", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets a case follow one that took the manager away, since ShowCoins needs a live one.
        if (!GameManager::instance) gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        gm->ShowCoins(1.4f);
        Dialogs::blockSkipDialog = true;  // as the paying guest sets it
        // Thirty frames are 0.5 s, well short of the 1.4 s delay. The 90 further frames of the
        // first case bring the total to 2 s, past it, while the destroyed case gets a single frame
        // and so cannot pass by waiting out the delay.
        Frames(30);
        EXPECT_TRUE(Dialogs::blockSkipDialog) << "held while the coins are on their way";
        if (c.destroyed) Destroy(&gm->gameObject());
        Frames(c.frames);
        EXPECT_FALSE(Dialogs::blockSkipDialog);
    }
}

// One row of the table below: the additions on the item, the timer's elapsed seconds, and the time
// expected for the order.
struct OrderTimeCase {
    const char* name;
    bool countAdditions;
    std::vector<int32_t> additions;
    float elapsed;
    float expected;
};

class OrderTime : public GameManagerTest, public ::testing::WithParamInterface<OrderTimeCase> {};

TEST_P(OrderTime, CountsEachListedAdditionOnceAndScalesWithTheRunTime) {
    const OrderTimeCase& c = GetParam();
    gm->availableOrders = {Burger(c.countAdditions)};
    AddTimer(c.elapsed);
    // The manager takes the elapsed time from the timer during this frame; without it the reducer
    // would still be 1.
    Frames(1);
    EXPECT_NEAR(gm->GetOrderTime(Item(0, c.additions)), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderTime,
    ::testing::Values(OrderTimeCase{"counted_twice_once", true, {kA, kA, kB}, 0, 32},
                      OrderTimeCase{"half_run", true, {kA, kA, kB}, 850, 19.2f},
                      OrderTimeCase{"full_run", true, {kA, kA, kB}, 1700, 6.4f},
                      OrderTimeCase{"past_full_run", true, {kA, kA, kB}, 5000, 6.4f},
                      OrderTimeCase{"uncounted_only", true, {kB, kB}, 0, 22},
                      OrderTimeCase{"unlisted_addition", true, {kC}, 0, 22},
                      OrderTimeCase{"no_additions", true, {}, 0, 22},
                      OrderTimeCase{"counting_off", false, {kA, kA, kB}, 0, 22},
                      OrderTimeCase{"counting_off_half_run", false, {kA}, 850, 13.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, OrderTimeUsesTheFirstMatchingEntry) {
    // Both entries have id 0. The first gives 20 + 2 = 22, whereas the second would give 100 + 2 +
    // 10 = 112, so the result shows which one was used.
    AvailableOrders first = Burger(false), second = Burger(true);
    second.prepareTime = 100;
    AvailableOrders other;
    other.mainOrderID = 4;
    other.prepareTime = 7;
    gm->availableOrders = {other, first, second};
    EXPECT_FLOAT_EQ(gm->GetOrderTime(Item(0, {kA})), 22);
    EXPECT_FLOAT_EQ(gm->GetOrderTime(Item(4, {})), 9);
}

TEST_F(GameManagerTest, AnItemDrawnFromTheCatalogIsTimedByTheEntryItWasDrawnFrom) {
    // The two entries share an id and differ in time, so a lookup by id alone would time both as
    // 12. The index kept in catalogEntry is what tells 12 from 102.
    AvailableOrders quick = Burger(false), slow = Burger(false);
    quick.prepareTime = 10;
    slow.prepareTime = 100;
    gm->availableOrders = {quick, slow};
    std::set<int> drawn;
    // Stops as soon as both entries have been drawn; 64 tries make missing one of two even choices
    // practically impossible.
    for (int i = 0; i < 64 && drawn.size() < 2; ++i) {
        OrdedItemNew item;
        int entry = -1;
        item.objectID = gm->GetRandomOrder(entry);
        item.catalogEntry = entry;
        drawn.insert(entry);
        EXPECT_FLOAT_EQ(gm->GetOrderTime(item), gm->availableOrders[size_t(entry)].prepareTime + 2) << entry;
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
}

TEST_F(GameManagerTest, AnItemTheCatalogDoesNotListIsWorthNothing) {
    gm->availableOrders = {Burger(true)};
    // Set by hand with no frame stepped. A value other than 0 ensures that the 0 below comes from
    // the failed lookup, which also leaves out the fixed 2 seconds.
    gm->endlessTimerReducer = 0.5f;
    EXPECT_EQ(gm->GetOrderTime(Item(3, {kA})), 0);
    gm->availableOrders.clear();
    EXPECT_EQ(gm->GetOrderTime(Item(0, {})), 0);
}

TEST_F(GameManagerTest, ReducerFollowsTheTimerFrameByFrame) {
    auto timer = AddTimer(0);
    Frames(1);
    EXPECT_FLOAT_EQ(gm->endlessTimerReducer, 1);
    // A quarter of the 1700 s run takes away a quarter of the 0.8 range: 1 - 0.2 = 0.8.
    timer->timeElapsedValue = 425;
    Frames(1);
    EXPECT_FLOAT_EQ(gm->endlessTimerReducer, 0.8f);
    // A negative elapsed time is held at the start of the run, so the reducer does not rise above
    // 1.
    timer->timeElapsedValue = -10;
    Frames(1);
    EXPECT_FLOAT_EQ(gm->endlessTimerReducer, 1);
}

TEST_F(GameManagerTest, ReducerKeepsItsLastValueWithoutATimer) {
    Frames(3);
    EXPECT_FLOAT_EQ(gm->endlessTimerReducer, 1);
    auto timer = AddTimer(850);
    Frames(1);
    ASSERT_FLOAT_EQ(gm->endlessTimerReducer, 0.6f);
    Destroy(&timer->gameObject());
    Frames(2);
    EXPECT_EQ(TimerController::instance, nullptr);
    // With the timer gone the value stays at 0.6 and does not jump back to 1.
    EXPECT_FLOAT_EQ(gm->endlessTimerReducer, 0.6f);
}

TEST_F(GameManagerTest, RandomOrderDrawsEveryEntryEvenly) {
    AvailableOrders a, b, c;
    a.mainOrderID = 5;
    b.mainOrderID = 5;
    c.mainOrderID = 7;
    gm->availableOrders = {a, b, c};
    // A fixed seed makes the counts the same on each run, so the bounds below cannot fail by
    // chance now and then.
    Random::InitState(1234);
    std::map<int, int> byIndex, byItem;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        // A value no draw can return, so the range checks also prove that the index was written.
        int index = -99;
        int item = gm->GetRandomOrder(index);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        ASSERT_EQ(item, gm->availableOrders[size_t(index)].mainOrderID);
        ++byIndex[index];
        ++byItem[item];
    }
    for (int i = 0; i < 3; ++i) {
        // An even draw gives about 1000 per entry, and 150 either way is more than five standard
        // deviations.
        EXPECT_GT(byIndex[i], draws / 3 - 150) << i;
        EXPECT_LT(byIndex[i], draws / 3 + 150) << i;
    }
    // Listing an item twice doubles its share.
    EXPECT_GT(byItem[5], byItem[7] * 3 / 2);
}

TEST_F(GameManagerTest, RandomOrderFromAnEmptyCatalogDrawsNothingAndSaysSo) {
    std::vector<std::string> lines;
    int listener = Debug::AddListener([&](const std::string& m, LogType) { lines.push_back(m); });
    // Starts at 3 so that the -1 below must have been written by the call.
    int index = 3;
    int item = gm->GetRandomOrder(index);
    Debug::RemoveListener(listener);
    EXPECT_EQ(item, -1);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("orders catalog"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("GameManager"), std::string::npos) << lines[0];
}

TEST_F(GameManagerTest, OrderDoneRedrawsTheCounterOnlyInEndlessLikeModes) {
    struct Case {
        GameModes mode;
        int redraws;
    };
    auto timer = AddTimer(0);
    // Runs on across the cases because ordersCompleted is not reset by a mode change, while the
    // redraws are cleared for each case.
    int expectedCount = 0;
    for (const Case& c : {Case{GameModes::All, 0}, Case{GameModes::Story, 0}, Case{GameModes::Endless, 1},
                          Case{GameModes::Relaxing, 1}}) {
        gm->gameMode = c.mode;
        timer->redraws = 0;
        gm->OrderDone();
        EXPECT_EQ(gm->ordersCompleted, ++expectedCount) << int(c.mode);
        EXPECT_EQ(timer->redraws, c.redraws) << int(c.mode);
    }
}

TEST_F(GameManagerTest, OrderDoneWithoutATimerOnlyCounts) {
    gm->gameMode = GameModes::Endless;
    gm->OrderDone();
    gm->OrderDone();
    EXPECT_EQ(gm->ordersCompleted, 2);
}

class Coins : public GameManagerTest {
protected:
    void SetUp() override {
        // The base step comes first because it creates the gm that the coins are attached to.
        GameManagerTest::SetUp();
        coins = World::Get().CreateObject("Coins");
        coins->SetActive(false);
        gm->coins = coins;
        DialogController::blockSkipDialog = true;
        Frames(1);
    }
    SceneObject* coins = nullptr;
};

TEST_F(Coins, NoDelayShowsThemAtOnce) {
    for (float delay : {0.0f, -1.0f}) {
        coins->SetActive(false);
        DialogController::blockSkipDialog = true;
        // No frame is stepped after this, so the coins and the flag must both change inside the
        // call.
        gm->ShowCoins(delay);
        EXPECT_TRUE(coins->activeSelf()) << delay;
        EXPECT_FALSE(DialogController::blockSkipDialog) << delay;
    }
}

TEST_F(Coins, ADelayHoldsTheSkipBlockUntilTheyAppear) {
    // Stays negative if the coins never appear within the 120 frames (2 s), which then fails the
    // lower bound.
    double shownAt = -1;
    double start = Time::time();
    gm->ShowCoins(1.4f);
    for (int i = 0; i < 120 && shownAt < 0; ++i) {
        Frames(1);
        // Checked on each frame: the coins and the release of the clicks must come in the same
        // frame, neither ahead of the other.
        EXPECT_EQ(coins->activeSelf(), !DialogController::blockSkipDialog);
        if (coins->activeSelf()) shownAt = Time::time() - start;
    }
    // The small margin absorbs rounding, as 1.4f is slightly below 1.4. The coins may come at most
    // one frame after the delay.
    EXPECT_GE(shownAt, 1.4 - 1e-6);
    EXPECT_LT(shownAt, 1.4 + kFrame + 1e-6);
}

TEST_F(Coins, AMissingCoinsObjectStillLiftsTheBlock) {
    gm->coins = nullptr;
    gm->ShowCoins(0);
    EXPECT_FALSE(DialogController::blockSkipDialog);
}

TEST_F(GameManagerTest, CatalogAndSettingsLoadFromContent) {
    const char* text = R"({"objects": [{"name": "Manager", "components": [{
        "type": "GameManager", "gameMode": "Relaxing", "endlessPenaltyTime": 4, "relaxModeInterval": 3,
        "availableOrders": [{"nameOrder": "coffee", "mainOrderID": 3, "prepareTime": 15,
                             "countAdditionInPrepareTime": true,
                             "availableAddons": [{"addonID": 12, "odds": 30, "count": true}, {"addonID": 13}]}]}]}]})";
    ASSERT_TRUE(OpenSceneText("orders.json", text, "Orders", 0));
    // The loaded manager is found through the static pointer, since gm still holds the address of
    // the one made in SetUp.
    GameManager* loaded = GameManager::instance;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->gameMode, GameModes::Relaxing);
    EXPECT_FLOAT_EQ(loaded->endlessPenaltyTime, 4);
    ASSERT_EQ(loaded->availableOrders.size(), 1u);
    const AvailableOrders& o = loaded->availableOrders[0];
    EXPECT_EQ(o.nameOrder, "coffee");
    ASSERT_EQ(o.availableAddons.size(), 2u);
    EXPECT_FLOAT_EQ(o.availableAddons[0].odds, 30);
    // The second addon gives just its id, so these are the defaults: odds of 50 and not counted.
    EXPECT_FLOAT_EQ(o.availableAddons[1].odds, 50);
    EXPECT_FALSE(o.availableAddons[1].count);
    // 15 + 2 + 10 for the counted addon 12; addon 13 adds nothing, and with no timer the reducer
    // is 1.
    EXPECT_FLOAT_EQ(loaded->GetOrderTime(Item(3, {12, 13})), 27);
}

TEST_F(GameManagerTest, AnUnknownModeNameIsAContentError) {
    const char* text = R"({"objects": [{"name": "Manager", "components": [{"type": "GameManager", "gameMode": "Arcade"}]}]})";
    auto builder = SceneBuilder::FromText("modes.json", text, "Modes", 0);
    EXPECT_FALSE(builder->RunToEnd());
    // The message has to name the file, the field and the bad value, so that a content author can
    // find the mistake.
    EXPECT_NE(builder->error().find("modes.json"), std::string::npos) << builder->error();
    EXPECT_NE(builder->error().find("gameMode"), std::string::npos) << builder->error();
    EXPECT_NE(builder->error().find("Arcade"), std::string::npos) << builder->error();
}

}  // namespace
