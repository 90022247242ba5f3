#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registered.h"
#include "game/core/TriggerObject.h"
#include "game/flow/DialogCustomer.h"
#include "game/flow/OrdedItemNew.h"

class Animator;
class GrabObject;
class NavMeshAgent;
class Transform;

// A diner guest: walks to the counter on the navigation mesh, turns to face the player, orders
// (through its day's dialog in the story, by a random draw otherwise), checks every item thrown
// or dropped onto it against the order, pays, and walks out. A bound action can turn one into
// the killer who chases the player.
class Customer : public TriggerObject, public DialogCustomer, public Registered<Customer> {
public:
    // The killer chase is running.
    bool followPlayer = false;
    // Index of the speaker colour among the dialog controller's characters.
    int customerID = 0;
    // Uses the bool "walk", the float "walkSpeed" and the state "Give".
    Ref<Animator> characterAnimator;
    // The player's view turns to it during this customer's dialogs.
    Ref<Transform> headRotate;
    // Per story day: the ordering dialog's id; the id + 1 is the thank-you dialog.
    std::vector<int> dayTextDialogID;
    // Per story day: the order.
    std::vector<OrderMenu> dayOrders;
    // The active order in every mode.
    std::vector<OrdedItemNew> endlessOrder;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool catchesBreakables() const override { return true; }
    // Head look-at; also run for this customer by the relay on its model.
    void OnAnimatorIK(int layerIndex) override;

    void PressVirtual() override;
    // Pressed to talk to.
    bool answersPress() const override { return true; }
    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;

    void GenerateEndlessOrder();
    void UpdateDestination(Transform* newDestination);
    Task rotateToTarget(float newAngle);
    // Per axis the shorter way from StartAngle to FinishAngle, by t clamped to [0, 1].
    static Vector3 AngleLerp(Vector3 StartAngle, Vector3 FinishAngle, float t);

    // Checks one delivery; true when the whole order is now done.
    bool orderCompleted(GrabObject* currentGrabObj);
    // Consumes the delivery and finds the open ordered item it satisfies.
    bool orderCompletedEndlessMode(GrabObject* currentGrabObj, int& orderID);
    // Multiset comparison: order does not matter, multiplicity does.
    static bool areAdditionsSame(std::vector<int> list1, std::vector<int> list2);
    bool isEndlessOrderDone() const;
    void GoAway(bool nextCustomer);
    void DialogEventDone(int doneDialogIndex, int doneChildDialogIndex, bool lastText, bool skipNextCustomer);

    void PlayInteractAnim() override;
    int GetCustomerID() const override { return customerID; }
    void CallShowCoins();
    // A thrown knife hit this customer before it ordered.
    void KnifeDialog();
    bool DidOrder() const { return ordered; }
    // Served and on the way out of the door, where it removes itself.
    bool isLeaving() const { return leaving; }

    // Actions for binding to reactions.
    void SetKillerEvent();
    void StartKillerSequence();
    void DestroyCurrentCustomer();

    float currentLookAtWeight() const { return lookAtWeight; }
    bool isFollowingWithTheHead() const { return followWithTheHead; }

protected:
    // A knife thrown at a customer who has not ordered yet makes it say its line.
    bool TakeKnife() override;

private:
    bool storyLike() const;
    bool endlessLike() const;
    // This day's ordering dialog id; false (and one logged line) when the customer has none.
    bool TodaysDialog(int& id) const;
    void StartDialogAndFocus(int id, bool skipFirstClick);
    void SetWalk(bool b);

    Ref<Transform> destination;
    Ref<NavMeshAgent> navMeshAgent;
    TaskHandle tempCor;
    bool ordered = false;
    bool leaving = false;
    bool followWithTheHead = false;
    float lookAtWeight = 0.5f;
    // Mirrors the animator's "walk", which a customer without an animator still needs.
    bool walking = false;
    int dialogListener_ = 0;
};
