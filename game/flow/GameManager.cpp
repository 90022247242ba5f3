/*
 * Holds the state of the current run and the rules that turn it into numbers. The customer queue
 * reads and advances the day and customer index kept here, and orders are drawn from
 * availableOrders and timed against the same catalog. Update refreshes endlessTimerReducer from
 * the elapsed time, and GetOrderTime multiplies by it. Paying guests go through ShowCoins, which
 * ends in ShowCoinInvoke at once or after a delay.
 */
#include "game/flow/GameManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/Dialogs.h"
#include "game/flow/TimerController.h"

NG_TYPE(GameManager, Behaviour) {
    t.Field("currentDay", &GameManager::currentDay);
    t.Field("currentCustomer", &GameManager::currentCustomer);
    t.Field("ordersCompleted", &GameManager::ordersCompleted);
    t.Field("endlessPenaltyTime", &GameManager::endlessPenaltyTime);
    t.Field("endlessTimerReducer", &GameManager::endlessTimerReducer);
    t.Field("playerMask", &GameManager::playerMask);
    t.Field("jumpScareObjectMask", &GameManager::jumpScareObjectMask);
    t.Field("allObjects", &GameManager::allObjects);
    t.Field("coins", &GameManager::coins);
    t.Field("cookedHotdogMat", &GameManager::cookedHotdogMat);
    t.Field("burnedHotdogMat", &GameManager::burnedHotdogMat);
    t.Field("cookedBurgerMat", &GameManager::cookedBurgerMat);
    t.Field("burnedBurgerMat", &GameManager::burnedBurgerMat);
    t.Field("cookedEggMat", &GameManager::cookedEggMat);
    t.Field("burnedEggMat", &GameManager::burnedEggMat);
    t.Field("cookedPancake", &GameManager::cookedPancake);
    t.Field("burnedPancake", &GameManager::burnedPancake);
    t.Field("startingPos", &GameManager::startingPos);
    t.Field("mainMenuPos", &GameManager::mainMenuPos);
    t.Field("killerDeathPos", &GameManager::killerDeathPos);
    t.Field("currentGrabObjects", &GameManager::currentGrabObjects);
    t.Field("canBreakStuff", &GameManager::canBreakStuff);
    t.Field("canBurnStuff", &GameManager::canBurnStuff);
    t.Field("canRotStuff", &GameManager::canRotStuff);
    t.Field("relaxModeInterval", &GameManager::relaxModeInterval);
    t.Field("gameMode", &GameManager::gameMode);
    t.Field("availableOrders", &GameManager::availableOrders);
    t.Method("OrderDone", &GameManager::OrderDone);
    t.Method("ShowCoins", &GameManager::ShowCoins);
    t.Method("ShowCoinInvoke", &GameManager::ShowCoinInvoke);
}

void GameManager::Awake() {
    instance = this;
    KitchenState::current = this;
}

void GameManager::OnDestroy() {
    // Each pointer is cleared only if it still refers to this manager, so one that has replaced it
    // is left alone.
    if (instance == this) instance = nullptr;
    if (KitchenState::current == this) KitchenState::current = nullptr;
    // The coins' call, which lifts the hold a paying guest puts on dialog clicks, goes with this
    // manager: without it every later dialog, in the next scene too, could never be clicked on.
    if (coinsPending_) Dialogs::blockSkipDialog = false;
}

// Falls in a straight line from 1 to 0.2 over 1700 seconds and then stays there. At 850 seconds x
// is 0.5 and the result 0.6. A negative time gives 1.
float GameManager::DifficultyReducer(float elapsedSeconds) {
    float x = elapsedSeconds / 1700.0f;
    if (x < 0) return 1;
    return 1 - 0.8f * std::min(x, 1.0f);
}

void GameManager::Update() {
    // Without a timer the last value stays in force.
    if (TimerController::instance) endlessTimerReducer = DifficultyReducer(TimerController::instance->timeElapsedValue);
}

// Gives back two different numbers: orderID receives the position in the catalog, the return value
// is the item's id. The position matters because several entries may share one id. Both are -1
// when the catalog is empty.
int GameManager::GetRandomOrder(int& orderID) {
    if (availableOrders.empty()) {
        Debug::LogError("GetRandomOrder: the orders catalog of " + gameObject().name + " is empty; no order drawn");
        orderID = -1;
        return -1;
    }
    orderID = Random::Range(0, int(availableOrders.size()));
    return availableOrders[size_t(orderID)].mainOrderID;
}

float GameManager::GetOrderTime(const OrdedItemNew& tempCustomerOrder) const {
    // The catalog may list one item in several entries with their own times: the drawn one counts.
    auto entry = availableOrders.end();
    const int32_t drawn = tempCustomerOrder.catalogEntry;
    // The remembered position counts only while it lies in the catalog and still names the same
    // item. Otherwise the first entry with that item id is taken.
    if (drawn >= 0 && size_t(drawn) < availableOrders.size() && availableOrders[size_t(drawn)].mainOrderID == tempCustomerOrder.objectID)
        entry = availableOrders.begin() + drawn;
    else
        entry = std::find_if(availableOrders.begin(), availableOrders.end(),
                             [&](const AvailableOrders& o) { return o.mainOrderID == tempCustomerOrder.objectID; });
    // An item the catalog doesn't list gets a time of 0, without the fixed seconds.
    if (entry == availableOrders.end()) return 0;
    float t = entry->prepareTime;
    if (entry->countAdditionInPrepareTime) {
        const auto& has = tempCustomerOrder.additions;
        // Adds 10 for each counting addon of the entry that the order contains. The search only
        // asks whether it is present, so an addon ordered twice still adds 10 once.
        for (const Addon& addon : entry->availableAddons)
            if (addon.count && std::find(has.begin(), has.end(), addon.addonID) != has.end()) t += 10;
    }
    // The reducer scales the fixed part too. With a prepare time of 30, two counting addons,
    // fixedSeconds at 10 and a reducer of 0.6, the result is (50 + 10) * 0.6 = 36.
    return (t + fixedSeconds) * endlessTimerReducer;
}

void GameManager::OrderDone() {
    ++ordersCompleted;
    // The story counts its orders as well but leaves the timer's text untouched.
    if (isEndlessOrRelaxMode() && TimerController::instance) TimerController::instance->UpdateOrdersText();
}

void GameManager::ShowCoins(float delay) {
    if (delay > 0) {
        // Marks the delayed call as outstanding, so that OnDestroy knows it has to lift the dialog
        // hold itself.
        coinsPending_ = true;
        Invoke("ShowCoinInvoke", delay);
    } else {
        ShowCoinInvoke();
    }
}

void GameManager::ShowCoinInvoke() {
    coinsPending_ = false;
    // Lifted before the coins are looked at, so clicks work again even when no coins object is
    // set.
    Dialogs::blockSkipDialog = false;
    if (coins) coins->SetActive(true);
}
