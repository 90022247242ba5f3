/*
 * Turns reaction ids into delayed scene actions. SetupReactionObject adds a listener to the
 * controller; each id it receives is compared with the entries, and every match starts a task that
 * waits and then runs the bound actions. The tasks run on the controller, not on this object. The
 * game mode is tested at registration and again after the delay, but not when the id arrives.
 */
#include "game/story/ReactionObject.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/scene/Transform.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/story/DialogController.h"
#include "game/story/ReactionController.h"

NG_RECORD_NAMED(ReactionObject::ReactionEvent, ReactionObject_ReactionEvent, "ReactionEvent") {
    t.Field("reactionID", &ReactionObject::ReactionEvent::reactionID);
    t.Field("delay", &ReactionObject::ReactionEvent::delay);
    t.Field("reactionEvent", &ReactionObject::ReactionEvent::reactionEvent);
}

NG_TYPE(ReactionObject, Behaviour) {
    t.Field("reactionObjectGameMode", &ReactionObject::reactionObjectGameMode);
    t.Field("allReactions", &ReactionObject::allReactions);
    t.Method("SetupReactionObject", &ReactionObject::SetupReactionObject);
    t.Method("ReactionInvokedWithId", &ReactionObject::ReactionInvokedWithId);
    t.Method("StartDialog", &ReactionObject::StartDialog);
    t.Method("FocusOnTransform", &ReactionObject::FocusOnTransform);
    t.Method("ForceInvokeReactionWithID", &ReactionObject::ForceInvokeReactionWithID);
    t.Method("NextCustomer", &ReactionObject::NextCustomer);
    t.Method("NextCustomerReal", &ReactionObject::NextCustomerReal);
}

// One listener on the controller. It outlives the object: a destroyed object (a customer that
// left) keeps answering with what it held, and actions on targets that still exist run.
struct ReactionObject::Registration {
    Ref<ReactionObject> live;
    GameModes mode = GameModes::All;
    std::vector<ReactionEvent> reactions;
};

// Hands over the final mode and entries, since listeners stay on the controller and have nothing
// else to answer from once the object is gone.
ReactionObject::~ReactionObject() {
    for (auto& r : registrations_) {
        r->mode = reactionObjectGameMode;
        r->reactions = allReactions;
    }
}

bool ReactionObject::PassesFilter(GameModes filter) {
    GameModes running = GameManager::instance ? GameManager::instance->gameMode : GameModes::All;
    return filter == GameModes::All || filter == running;
}

bool ReactionObject::canInvokeEvent() const { return PassesFilter(reactionObjectGameMode); }

void ReactionObject::SetupReactionObject() {
    ReactionController* controller = ReactionController::instance;
    // An object turned away here stays deaf even if the mode changes later, until setup is called
    // again.
    if (!controller || !canInvokeEvent()) return;
    auto registration = std::make_shared<Registration>();
    registration->live = this;
    registrations_.push_back(registration);
    // The lambda shares ownership of the registration, so the data stays valid after this object
    // and its own list are destroyed.
    controller->reactionEvent.AddListener(
        [registration](const std::string& reactionId) { Answer(*registration, reactionId); });
}

void ReactionObject::Answer(const Registration& registration, const std::string& reactionId) {
    // While the object lives its current entries are used, so changes to allReactions after
    // registration take effect.
    if (ReactionObject* live = registration.live.get()) {
        live->ReactionInvokedWithId(reactionId);
        return;
    }
    ReactionController* controller = ReactionController::instance;
    if (!controller) return;
    // Every matching entry starts its own task. No owner is passed, so the saved mode does the
    // filtering.
    for (const ReactionEvent& entry : registration.reactions)
        if (entry.reactionID == reactionId)
            controller->StartTask(DelayEventFor(nullptr, registration.mode, entry.reactionEvent, entry.delay));
}

void ReactionObject::ReactionInvokedWithId(const std::string& reactionId) {
    ReactionController* controller = ReactionController::instance;
    if (!controller) return;
    for (const ReactionEvent& entry : allReactions)
        if (entry.reactionID == reactionId) controller->StartTask(DelayEvent(entry.reactionEvent, entry.delay));
}

Task ReactionObject::DelayEvent(UnityEvent eventToInvoke, float delay) {
    return DelayEventFor(this, reactionObjectGameMode, std::move(eventToInvoke), delay);
}

// The event and the owner reference are taken by value because the task outlives the call that
// started it; a reference to an entry could dangle during the wait.
Task ReactionObject::DelayEventFor(Ref<ReactionObject> owner, GameModes filter, UnityEvent eventToInvoke, float delay) {
    co_await WaitForSeconds(delay);
    // Tested after the wait, so a mode change in between counts: an action with a 2 s delay is
    // dropped if the mode no longer fits when the 2 s are over. If the owner vanished meanwhile,
    // the mode captured at the start decides.
    bool passes = owner ? owner->canInvokeEvent() : PassesFilter(filter);
    if (passes) eventToInvoke.Invoke();
}

void ReactionObject::ForceInvokeReactionWithID(const std::string& reactionId) {
    // The id goes to all listeners, this object included. An entry that sends its own id repeats
    // on later frames instead of recursing, because answers always wait.
    if (canInvokeEvent() && ReactionController::instance) ReactionController::instance->InvokeReaction(reactionId);
}

void ReactionObject::StartDialog(int index) {
    if (DialogController* dialogs = DialogController::instance) dialogs->StartDialog(index, false, true);
    else Debug::LogError("ReactionObject " + gameObject().name + ": no dialog controller to start dialog " + std::to_string(index));
}

void ReactionObject::FocusOnTransform(Transform* focusPoint) {
    if (PlayerController::instance) PlayerController::instance->FocusAndRelease(focusPoint, 0.15f);
}

void ReactionObject::NextCustomer(float delay) {
    if (CustomersController::instance) CustomersController::instance->ForceSpawnNextCustomer(delay);
}

void ReactionObject::NextCustomerReal() {
    if (CustomersController::instance) CustomersController::instance->NextCustomer();
}
