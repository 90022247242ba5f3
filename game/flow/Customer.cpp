/*
 * Runs one guest from walking in to walking out. UpdateDestination starts the walk, Update notices
 * the arrival and starts rotateToTarget, which turns the guest and sets canInteract. In the story
 * a press then starts the day's dialog, and its end marks the order as taken; in the other modes
 * the order is taken on arrival. Delivered items reach OnTriggerOrCollision and are matched
 * against endlessOrder in both modes. Once every line is done the guest leaves through GoAway, in
 * the story after a closing dialog. Setting followPlayer makes Update chase the player instead.
 */
#include "game/flow/Customer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/core/Reactions.h"
#include "game/flow/CustomerHooks.h"
#include "game/flow/CustomersController.h"
#include "game/flow/Dialogs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/RefusalReason.h"
#include "game/flow/TimerController.h"
#include "game/flow/WhiteBoard.h"
#include "game/kitchen/Bun.h"

NG_TYPE(Customer, TriggerObject) {
    t.Field("followPlayer", &Customer::followPlayer);
    t.Field("customerID", &Customer::customerID);
    t.Field("characterAnimator", &Customer::characterAnimator);
    t.Field("headRotate", &Customer::headRotate);
    t.Field("dayTextDialogID", &Customer::dayTextDialogID);
    t.Field("dayOrders", &Customer::dayOrders);
    t.Field("endlessOrder", &Customer::endlessOrder);
    t.Method("GenerateEndlessOrder", &Customer::GenerateEndlessOrder);
    t.Method("UpdateDestination", &Customer::UpdateDestination);
    t.Method("GoAway", &Customer::GoAway);
    t.Method("PlayInteractAnim", &Customer::PlayInteractAnim);
    t.Method("CallShowCoins", &Customer::CallShowCoins);
    t.Method("KnifeDialog", &Customer::KnifeDialog);
    t.Method("SetKillerEvent", &Customer::SetKillerEvent);
    t.Method("StartKillerSequence", &Customer::StartKillerSequence);
    t.Method("DestroyCurrentCustomer", &Customer::DestroyCurrentCustomer);
}

namespace {
constexpr float kArrivalDistance = 0.2f;
constexpr float kTurnSeconds = 0.6f;
constexpr float kStabDistance = 1.3f;
// Delivered with this identifier in the story, an item draws the knife line instead of bad feedback.
constexpr int kKnifeLikeItem = 8;
constexpr int kKnifeDialog = 47;
constexpr int kPancakes = 37;
constexpr int kEggsAndSausages = 38;
constexpr int kScareDialog = 20;

void Send(const std::string& reactionId) {
    SendReaction(reactionId);
}

// Whether the delivery is a burger or hot dog whose meat is not done.
bool UnfinishedBun(const GrabObject& g) {
    const Bun* bun = g.gameObject().GetComponent<Bun>();
    return bun && bun->meatType != Bun::MeatType::Done;
}

// Meat stays -1 for an item without a Bun, which keeps it apart from a bun of any meat state.
DeliveredItem Describe(const GrabObject& g) {
    DeliveredItem d{g.grabObjectID, g.additions, -1, g.isStinky()};
    if (const Bun* bun = g.gameObject().GetComponent<Bun>()) d.meat = int(bun->meatType);
    return d;
}
}  // namespace

// Without a game manager the guest counts as a story guest. So endlessLike() being true implies
// that the manager exists, and the endless branches below use it without a null check.
bool Customer::storyLike() const { return !GameManager::instance || !GameManager::instance->isEndlessOrRelaxMode(); }

bool Customer::endlessLike() const { return !storyLike(); }

void Customer::Awake() { navMeshAgent = GetComponent<NavMeshAgent>(); }

void Customer::Start() {
    Interactable::Start();
    if (Dialogs* dialogs = Dialogs::current) {
        Ref<Customer> self(this);
        dialogListener_ = dialogs->dialogDoneEvent.AddListener([self](int d, int c, bool last, bool skip) {
            if (self) self->DialogEventDone(d, c, last, skip);
        });
    }
    // The hooks run before canInteract and the order are set, so a value they write to either is
    // overwritten here.
    for (CustomerHooks* hooks : gameObject().GetComponents<CustomerHooks>()) hooks->OnCustomerStart();
    canInteract = endlessLike();
    GenerateEndlessOrder();
}

void Customer::OnDestroy() {
    TriggerObject::OnDestroy();
    if (dialogListener_ && Dialogs::current) Dialogs::current->dialogDoneEvent.RemoveListener(dialogListener_);
    dialogListener_ = 0;
    // Cleared only while it still names this guest; a later one may already have taken the place.
    if (DialogCustomer::current == this) DialogCustomer::current = nullptr;
}

void Customer::SetWalk(bool b) {
    walking = b;
    if (Animator* a = characterAnimator.get()) a->SetBool("walk", b);
}

// Fills endlessOrder in both modes: the story copies the list for currentDay, the others draw
// random entries with random additions. The old list is cleared first, so a day outside dayOrders
// leaves the order empty.
void Customer::GenerateEndlessOrder() {
    GameManager* gm = GameManager::instance;
    endlessOrder.clear();
    if (storyLike()) {
        int day = gm ? gm->currentDay : 0;
        if (day < 0 || day >= int(dayOrders.size())) {
            Debug::LogError("KILLER NO ORDER!");
            return;
        }
        const auto& items = dayOrders[size_t(day)].orderItems;
        endlessOrder.insert(endlessOrder.end(), items.begin(), items.end());
        return;
    }
    interactableName = "";
    int n = Random::Range(1, 5);
    for (int i = 0; i < n; ++i) {
        OrdedItemNew item;
        int entry = -1;
        item.objectID = gm->GetRandomOrder(entry);
        // The game manager has already said that its catalog is empty.
        if (entry < 0) return;
        item.catalogEntry = entry;
        for (const Addon& addon : gm->availableOrders[size_t(entry)].availableAddons) {
            float r = Random::Range(0.0f, 1.0f);
            // The odds are a percentage: at 25 the limit is 0.25, so a draw of 0.1 adds the
            // addition and 0.6 does not. Each addition is drawn on its own, so an item can carry
            // several or none.
            if (r <= std::clamp(addon.odds, 0.0f, 100.0f) / 100.0f) item.additions.push_back(addon.addonID);
        }
        endlessOrder.push_back(std::move(item));
    }
}

// A null destination only clears the target: Update then skips its arrival test, while the walk
// flag and the agent's path stay as they were.
void Customer::UpdateDestination(Transform* newDestination) {
    destination = newDestination;
    if (!newDestination) return;
    SetWalk(true);
    if (NavMeshAgent* agent = navMeshAgent.get()) agent->SetDestination(newDestination->position());
}

void Customer::Update() {
    if (followPlayer) {
        PlayerController* player = PlayerController::instance;
        if (!player) return;
        Vector3 target = player->transform().position();
        // Sent again each frame because the player moves.
        if (NavMeshAgent* agent = navMeshAgent.get()) agent->SetDestination(target);
        if (Vector3::Distance(transform().position(), target) < kStabDistance) {
            Debug::Log("STAB! Restart");
            // Cleared before the restart, so the next frame does not ask for it again.
            followPlayer = false;
            if (GameScreens::current) GameScreens::current->YouDiedRestart();
        }
        return;
    }
    Transform* to = destination.get();
    if (!to || !walking) return;
    if (Vector3::Distance(transform().position(), to->position()) < kArrivalDistance) {
        // The same arrival test serves both ends of the visit: a leaving guest is removed, an
        // arriving one stops and turns.
        if (leaving) {
            Destroy(&gameObject());
            return;
        }
        // Also ends the arrival test, which would otherwise restart the turn in every frame spent
        // near the destination.
        SetWalk(false);
        if (tempCor) StopTask(tempCor);
        tempCor = StartTask(rotateToTarget(180));
    }
}

// Blends each axis along its shorter way round. From 350 to 10 the difference of -340 becomes 20,
// so halfway gives 360; from 10 to 350 it becomes -20 and halfway gives 0. The result is not
// wrapped into [0, 360).
Vector3 Customer::AngleLerp(Vector3 StartAngle, Vector3 FinishAngle, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto axis = [t](float from, float to) {
        float d = std::fmod(to - from, 360.0f);
        if (d < 0) d += 360.0f;
        if (d > 180.0f) d -= 360.0f;
        return from + d * t;
    };
    return {axis(StartAngle.x, FinishAngle.x), axis(StartAngle.y, FinishAngle.y), axis(StartAngle.z, FinishAngle.z)};
}

// Works in two stages of kTurnSeconds each: the body turns first, then the head's look weight
// rises from 0 to 1. The guest can already be served during the second stage.
Task Customer::rotateToTarget(float newAngle) {
    const Vector3 start = transform().localEulerAngles();
    const Vector3 finish(0, newAngle, 0);
    for (float elapsed = 0; elapsed < kTurnSeconds; elapsed += Time::deltaTime()) {
        transform().SetLocalEulerAngles(AngleLerp(start, finish, elapsed / kTurnSeconds));
        co_await NextFrame();
    }
    transform().SetLocalEulerAngles(finish);
    tempCor = {};
    followWithTheHead = true;
    if (!ordered) Send("ServiceBellSound");
    canInteract = true;
    // Outside the story no dialog takes the order, so it goes on the board here and deliveries
    // count from now on.
    if (endlessLike() && !ordered) {
        if (WhiteBoard::instance) WhiteBoard::instance->UpdateWhiteBoard(endlessOrder, false);
        ordered = true;
    }
    lookAtWeight = 0;
    for (float elapsed = 0; elapsed < kTurnSeconds; elapsed += Time::deltaTime()) {
        lookAtWeight = std::clamp(elapsed / kTurnSeconds, 0.0f, 1.0f);
        co_await NextFrame();
    }
    lookAtWeight = 1;
}

void Customer::OnAnimatorIK(int layerIndex) {
    Animator* animator = characterAnimator.get();
    if (!animator) return;
    // The weight is set to 0 outright, so the head lets go at once when GoAway clears the flag.
    if (!followWithTheHead) {
        animator->SetLookAtWeight(0);
        return;
    }
    if (Camera* camera = Camera::main()) animator->SetLookAtPosition(camera->transform().position() - Vector3(0, 0.2f, 0));
    animator->SetLookAtWeight(lookAtWeight);
}

// Leaves `id` unwritten when it returns false, so callers must test the result before they use it.
bool Customer::TodaysDialog(int& id) const {
    int day = GameManager::instance ? GameManager::instance->currentDay : 0;
    if (day < 0 || day >= int(dayTextDialogID.size())) {
        Debug::LogWarning("Customer " + gameObject().name + " has no dialog for day " + std::to_string(day));
        return false;
    }
    id = dayTextDialogID[size_t(day)];
    return true;
}

void Customer::StartDialogAndFocus(int id, bool skipFirstClick) {
    if (Dialogs::current) Dialogs::current->StartDialog(id, false, skipFirstClick);
    if (PlayerController::instance) PlayerController::instance->FocusViewOn(headRotate.get());
}

// Only the story needs a press, and only until the order is taken; later presses do nothing.
void Customer::PressVirtual() {
    if (!storyLike() || ordered) return;
    int id;
    if (TodaysDialog(id)) StartDialogAndFocus(id, true);
}

// The day's dialog k takes the order and k + 1 closes the visit. With k = 6, the end of dialog 6
// fills the board and sets ordered, and the end of 7 sends the guest away. Steps before the last
// text only raise a reaction such as "dialog6step2".
void Customer::DialogEventDone(int doneDialogIndex, int doneChildDialogIndex, bool lastText, bool skipNextCustomer) {
    // The telephone announces its calls itself: a guest in the diner would send each a second time.
    if (Dialogs::IsCall(doneDialogIndex)) return;
    // The guest the queue sent last speaks for every dialog; one still walking out beside it would
    // send each line a second time.
    const bool announces = !DialogCustomer::current || DialogCustomer::current == this;
    const std::string dialog = "dialog" + std::to_string(doneDialogIndex);
    if (!lastText) {
        if (announces) Send(dialog + "step" + std::to_string(doneChildDialogIndex));
        return;
    }
    if (announces) Send(dialog);
    int k;
    if (!TodaysDialog(k)) return;
    if (doneDialogIndex == k + 1) {
        // After this dialog the guest does not walk off; what follows is left to the hooks on its
        // object.
        if (doneDialogIndex == kScareDialog) {
            canInteract = false;
            for (CustomerHooks* hooks : gameObject().GetComponents<CustomerHooks>()) hooks->OnScareDialogDone();
            return;
        }
        GoAway(!skipNextCustomer);
    } else if (doneDialogIndex == k) {
        if (!ordered && WhiteBoard::instance) WhiteBoard::instance->UpdateWhiteBoard(endlessOrder, false);
        ordered = true;
        interactableName = "";
    }
}

void Customer::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    // An item consumed earlier this frame can touch the customer again in a second physics step.
    if (!tempGrabObj || tempGrabObj->gameObject().destroyRequested() || !ordered) return;
    // True only for the item that completes the whole order; a correct item with others still open
    // ends here as well.
    if (!orderCompleted(tempGrabObj)) return;
    if (storyLike()) {
        int k;
        if (TodaysDialog(k)) StartDialogAndFocus(k + 1, false);
    } else {
        GoAway(true);
    }
    // Makes ContactGrabObject turn away further items, which matters in the story, where the guest
    // stays for the closing dialog.
    canInteract = false;
}

bool Customer::orderCompleted(GrabObject* currentGrabObj) {
    GameManager* gm = GameManager::instance;
    const int delivered = currentGrabObj->grabObjectID;
    // Taken before the matching below, which requests the item's destruction, so that the refusal
    // text can still describe it.
    const DeliveredItem described = Describe(*currentGrabObj);
    int i = 0;
    if (orderCompletedEndlessMode(currentGrabObj, i)) {
        endlessOrder[size_t(i)].orderDone = true;
        if (WhiteBoard::instance) WhiteBoard::instance->SetOrderDone(i);
        Send("positiveFeedback");
        if (endlessLike() && TimerController::instance)
            TimerController::instance->SetCurrentSeconds(gm->GetOrderTime(endlessOrder[size_t(i)]));
        return isEndlessOrderDone();
    }
    if (storyLike() && delivered == kKnifeLikeItem) {
        StartDialogAndFocus(kKnifeDialog, false);
    } else {
        Send("PlayXBadParticle");
        if (GameScreens* screens = GameScreens::current) screens->ShowRefusalReason(RefusalReason(endlessOrder, described));
    }
    if (TimerController::instance && endlessLike()) TimerController::instance->SetCurrentSeconds(-gm->endlessPenaltyTime);
    return false;
}

bool Customer::orderCompletedEndlessMode(GrabObject* currentGrabObj, int& orderID) {
    const int id = currentGrabObj->grabObjectID;
    orderID = 0;
    // The item is used up whether it matches or not. The reads below rely on the object outliving
    // this request.
    Destroy(&currentGrabObj->gameObject());
    if (UnfinishedBun(*currentGrabObj) || currentGrabObj->isStinky()) return false;
    const std::vector<int> delivered = currentGrabObj->additions;
    for (size_t i = 0; i < endlessOrder.size(); ++i) {
        const OrdedItemNew& item = endlessOrder[i];
        if (item.orderDone || item.objectID != id) continue;
        if (id == kPancakes || id == kEggsAndSausages || areAdditionsSame(item.additions, delivered)) {
            orderID = int(i);
            return true;
        }
    }
    return false;
}

// Compares regardless of order but counts repeats: {3, 1, 1} equals {1, 3, 1} but not {1, 3, 3}.
// The lists are copies, so sorting leaves the order and the item untouched.
bool Customer::areAdditionsSame(std::vector<int> list1, std::vector<int> list2) {
    if (list1.size() != list2.size()) return false;
    std::sort(list1.begin(), list1.end());
    std::sort(list2.begin(), list2.end());
    return list1 == list2;
}

// An empty order would count as done, but orderCompleted asks only after a line has matched.
bool Customer::isEndlessOrderDone() const {
    return std::all_of(endlessOrder.begin(), endlessOrder.end(), [](const OrdedItemNew& o) { return o.orderDone; });
}

void Customer::GoAway(bool nextCustomer) {
    if (GameManager::instance) GameManager::instance->OrderDone();
    if (WhiteBoard* board = WhiteBoard::instance) {
        board->ClearWhiteBoard(false);
        board->ClearOldOrder();
    }
    canInteract = false;
    CustomersController* queue = CustomersController::instance;
    if (queue && queue->endPos) {
        // Makes Update remove the guest on arrival at endPos. Without a queue or an endPos the
        // guest stays where it is, no longer open to deliveries.
        leaving = true;
        UpdateDestination(queue->endPos.get());
    }
    if (nextCustomer && queue) queue->NextCustomer();
    followWithTheHead = false;
}

void Customer::PlayInteractAnim() {
    if (Animator* a = characterAnimator.get()) a->CrossFade("Give", 0.2f);
    CallShowCoins();
}

void Customer::CallShowCoins() {
    if (GameManager::instance) GameManager::instance->ShowCoins(1.4f);
    Dialogs::blockSkipDialog = true;
}

// Once the order is taken the knife gets no special answer, and false tells the thrower that it
// still exists.
bool Customer::TakeKnife() {
    if (ordered) return false;
    KnifeDialog();
    return true;
}

void Customer::KnifeDialog() {
    // During the chase the knife ends the story with the credits; clearing the flag first stops
    // Update from also reaching the restart.
    if (followPlayer) {
        followPlayer = false;
        Send("EndCredit");
        if (GameScreens::current) GameScreens::current->EndCredit();
        return;
    }
    StartDialogAndFocus(kKnifeDialog, false);
}

void Customer::SetKillerEvent() {
    GameManager* gm = GameManager::instance;
    Transform* at = gm ? gm->killerDeathPos.get() : nullptr;
    if (!at) {
        Debug::LogWarning("SetKillerEvent: the game manager has no killerDeathPos");
        return;
    }
    // An agent is moved by its own Warp, so that its navigation position goes along with the body.
    if (NavMeshAgent* agent = navMeshAgent.get()) agent->Warp(at->position());
    else transform().SetPosition(at->position());
    transform().SetRotation(at->rotation());
}

// From here Update takes its chase branch and ignores any earlier destination. The stopping
// distance of 0.8 lies below kStabDistance of 1.3, so the agent does not halt before the catch can
// happen.
void Customer::StartKillerSequence() {
    followPlayer = true;
    if (NavMeshAgent* agent = navMeshAgent.get()) {
        agent->speed = 3;
        agent->angularSpeed = 52000;
        agent->stoppingDistance = 0.8f;
    }
    lookAtWeight = 0.5f;
    followWithTheHead = true;
    if (Animator* a = characterAnimator.get()) a->SetFloat("walkSpeed", 1.15f);
}

void Customer::DestroyCurrentCustomer() {
    if (CustomersController::instance) CustomersController::instance->DestroyCurrentCustomer(false);
}
