#pragma once
#include <optional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class Customer;
class Transform;

// One story day: the customer templates in order of appearance.
struct Day {
    std::vector<Ref<Customer>> customerPrefabs;
};

// Brings customers to the counter one at a time: the day's fixed list in the story, a random
// draw without repeats in Endless and Relaxing. Creating the next customer destroys the last.
class CustomersController : public Behaviour {
public:
    static inline CustomersController* instance = nullptr;

    // Where new customers appear (the door).
    Ref<Transform> startPos;
    // Where they walk to (the counter).
    Ref<Transform> kioskPos;
    // Where leaving customers walk to.
    Ref<Transform> endPos;
    std::vector<Day> days;
    // The pool of Endless and Relaxing.
    std::vector<Ref<Customer>> allCustomers;
    // Template indexes of allCustomers not yet used in this cycle; absent until first needed.
    std::optional<std::vector<int>> availableNumbers;

    void Awake() override;
    void OnDestroy() override;

    // Creates the next customer now; also the named delayed call "SpawnCustomer".
    void SpawnCustomer();
    // Bakes the floor for the guests' walks on a worker while the day fades in, so that the first
    // guest's path does not wait for it.
    void PrepareForGuests();
    // The current customer has left: schedules the next one or ends the day.
    void NextCustomer();
    // Schedules "SpawnCustomer" without advancing the day's index.
    void ForceSpawnNextCustomer(float delay);
    // With andCancelInvoke also drops every pending spawn.
    void DestroyCurrentCustomer(bool andCancelInvoke);
    Customer* GetCurrentCustomer() const;

    void InitializeNumbers(int totalNumbers);
    // A template index not drawn yet in this cycle; -1 when allCustomers is empty.
    int GetRandomNonRepeating();

private:
    // The template to create next; null (and one logged line) when there is none.
    Customer* NextTemplate();

    Ref<Customer> currentCustomer;
};
