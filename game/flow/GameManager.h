#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/core/KitchenState.h"
#include "game/flow/AvailableOrders.h"
#include "game/flow/OrdedItemNew.h"

class SceneObject;
class Transform;

// Game-wide state of one scene: the mode, the story counters, the Endless tuning, the orders
// catalog and the scene references other systems share. Most of it is read and written
// directly by the rest of the game; the kitchen below sees its KitchenState part.
class GameManager : public Behaviour, public KitchenState {
public:
    static inline GameManager* instance = nullptr;

    int currentDay = 0;
    int currentCustomer = 0;
    int ordersCompleted = 0;
    float endlessPenaltyTime = 5;
    // Multiplier on every order time; shrinks as an Endless run goes on.
    float endlessTimerReducer = 1;
    int playerMask = 0;
    int jumpScareObjectMask = 0;
    Ref<SceneObject> coins;
    Ref<Transform> startingPos;
    Ref<Transform> mainMenuPos;
    Ref<Transform> killerDeathPos;
    std::vector<AvailableOrders> availableOrders;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Draws a catalog entry uniformly: `orderID` receives its index, the result is its main
    // item. An empty catalog gives -1 for both.
    int GetRandomOrder(int& orderID);
    // Seconds of countdown an ordered item is worth; 0 for an item the catalog does not list.
    float GetOrderTime(const OrdedItemNew& tempCustomerOrder) const;
    void OrderDone();
    // Shows the payment coins after `delay` seconds (at once for 0 or less).
    void ShowCoins(float delay);
    void ShowCoinInvoke();

    // The reducer for an Endless run that has lasted `elapsedSeconds`.
    static float DifficultyReducer(float elapsedSeconds);

private:
    float fixedSeconds = 2;
    // The coins are still to come, and with them the end of the hold on dialog clicks.
    bool coinsPending_ = false;
};
