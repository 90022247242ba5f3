/*
 * Picks, creates and retires the guests at the counter. SpawnCustomer releases the previous guest,
 * asks NextTemplate which one comes, instantiates it and sends it to kioskPos. NextCustomer closes
 * the loop by scheduling the next SpawnCustomer through Invoke, or by sending the reaction that
 * ends the story day. The position in the story lives in GameManager as currentDay and
 * currentCustomer, while the draw of the other modes keeps its own list of unused indexes here.
 */
#include "game/flow/CustomersController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Reactions.h"
#include "game/flow/Customer.h"
#include "game/flow/DialogCustomer.h"
#include "game/flow/GameManager.h"

NG_RECORD(Day) { t.Field("customerPrefabs", &Day::customerPrefabs); }

NG_TYPE(CustomersController, Behaviour) {
    t.Field("startPos", &CustomersController::startPos);
    t.Field("kioskPos", &CustomersController::kioskPos);
    t.Field("endPos", &CustomersController::endPos);
    t.Field("days", &CustomersController::days);
    t.Field("allCustomers", &CustomersController::allCustomers);
    t.Method("SpawnCustomer", &CustomersController::SpawnCustomer);
    t.Method("NextCustomer", &CustomersController::NextCustomer);
    t.Method("ForceSpawnNextCustomer", &CustomersController::ForceSpawnNextCustomer);
    t.Method("DestroyCurrentCustomer", &CustomersController::DestroyCurrentCustomer);
    t.Method("InitializeNumbers", &CustomersController::InitializeNumbers);
    t.Method("GetRandomNonRepeating", &CustomersController::GetRandomNonRepeating);
}

namespace {
void Send(const std::string& reactionId) {
    SendReaction(reactionId);
}
}  // namespace

void CustomersController::Awake() { instance = this; }

void CustomersController::OnDestroy() {
    // Clears the pointer only while it is still this object's, so a controller that has already
    // taken over stays registered.
    if (instance == this) instance = nullptr;
}

Customer* CustomersController::GetCurrentCustomer() const { return currentCustomer.get(); }

void CustomersController::DestroyCurrentCustomer(bool andCancelInvoke) {
    if (Customer* c = currentCustomer.get()) {
        // DialogCustomer::current is a raw pointer, so it has to be cleared before the object
        // behind it goes.
        if (DialogCustomer::current == c) DialogCustomer::current = nullptr;
        Destroy(&c->gameObject());
    }
    currentCustomer.reset();
    if (andCancelInvoke) CancelInvoke();
}

Customer* CustomersController::NextTemplate() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->isEndlessOrRelaxMode()) {
        // Checked before the draw, because GetRandomNonRepeating returns -1 for an empty pool and
        // the cast to size_t would turn that into a huge index.
        if (allCustomers.empty()) {
            Debug::LogError("SpawnCustomer: allCustomers of " + gameObject().name + " is empty; no customer comes");
            return nullptr;
        }
        Customer* c = allCustomers[size_t(GetRandomNonRepeating())].get();
        if (!c) Debug::LogError("SpawnCustomer: a template of allCustomers of " + gameObject().name + " is missing");
        return c;
    }
    // Without a GameManager the first customer of the first day is used.
    int day = gm ? gm->currentDay : 0;
    int index = gm ? gm->currentCustomer : 0;
    if (day < 0 || day >= int(days.size()) || index < 0 || index >= int(days[size_t(day)].customerPrefabs.size())) {
        Debug::LogError("SpawnCustomer: day " + std::to_string(day) + " lists no customer " + std::to_string(index) +
                        "; no customer comes");
        return nullptr;
    }
    Customer* c = days[size_t(day)].customerPrefabs[size_t(index)].get();
    if (!c) Debug::LogError("SpawnCustomer: customer " + std::to_string(index) + " of day " + std::to_string(day) + " is missing");
    return c;
}

void CustomersController::PrepareForGuests() { NavMesh::BakeAhead(); }

void CustomersController::SpawnCustomer() {
    // A customer still walking out finishes its way to the door beside the new one.
    if (Customer* c = currentCustomer.get(); c && c->isLeaving()) {
        // A leaving guest is only let go of, not destroyed. With the reference reset, the
        // DestroyCurrentCustomer call below finds nothing to remove.
        if (DialogCustomer::current == c) DialogCustomer::current = nullptr;
        currentCustomer.reset();
    }
    // Passes false so that other pending delayed calls survive. The old guest is gone from here
    // on, even when no template is found for a new one.
    DestroyCurrentCustomer(false);
    Customer* original = NextTemplate();
    if (!original) return;
    Vector3 at = startPos ? startPos->position() : transform().position();
    Customer* copy = Instantiate(original, at, Quaternion::identity());
    if (!copy) return;
    currentCustomer = copy;
    // Both references are set before the walk starts, so the new guest is already the current one
    // for the dialogs.
    DialogCustomer::current = copy;
    copy->UpdateDestination(kioskPos.get());
}

void CustomersController::NextCustomer() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->isRelaxMode()) {
        Invoke("SpawnCustomer", gm->relaxModeInterval);
        return;
    }
    if (gm && gm->gameMode == GameModes::Endless) {
        Invoke("SpawnCustomer", 1);
        return;
    }
    int day = gm ? gm->currentDay : 0;
    int next = gm ? ++gm->currentCustomer : 1;
    // A day outside the list counts as having no customers, which leads straight to the end-of-day
    // branch.
    size_t onDay = day >= 0 && day < int(days.size()) ? days[size_t(day)].customerPrefabs.size() : 0;
    // The index was advanced above, so it equals the list size once the last guest has left. With
    // three guests, the third has index 2 and next becomes 3. In a list of five days, day 4 then
    // sends "EndGame" and earlier days send "Clock".
    if (next >= int(onDay)) {
        if (day >= int(days.size()) - 1) {
            Debug::Log("<color=green>Game over!</color>");
            Send("EndGame");
        } else {
            Send("Clock");
        }
        return;
    }
    Invoke("SpawnCustomer", Random::Range(8.0f, 15.0f));
}

// In the story the index stays as it is, so the spawn takes whichever customer currentCustomer
// points at when the delay ends.
void CustomersController::ForceSpawnNextCustomer(float delay) { Invoke("SpawnCustomer", delay); }

void CustomersController::InitializeNumbers(int totalNumbers) {
    // Replaces what was left of the old cycle with an empty list. A total of 4 gives 0, 1, 2, 3,
    // and a total of 0 leaves the list empty.
    availableNumbers.emplace();
    for (int i = 0; i < totalNumbers; ++i) availableNumbers->push_back(i);
}

int CustomersController::GetRandomNonRepeating() {
    if (!availableNumbers || availableNumbers->empty()) InitializeNumbers(int(allCustomers.size()));
    if (availableNumbers->empty()) {
        Debug::LogError("GetRandomNonRepeating: allCustomers of " + gameObject().name + " is empty; nothing to draw");
        return -1;
    }
    // Draws a position in the remaining list, not a template index. From {0, 1, 2}, position 1
    // returns 1 and leaves {0, 2}, where position 1 then returns 2. The list is refilled only when
    // used up.
    int at = Random::Range(0, int(availableNumbers->size()));
    int value = (*availableNumbers)[size_t(at)];
    availableNumbers->erase(availableNumbers->begin() + at);
    return value;
}
