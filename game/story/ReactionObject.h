#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "game/core/GameModes.h"
#include "game/flow/CustomerHooks.h"

class Transform;

// Answers reaction ids with actions bound in the scene, each after its own delay.
class ReactionObject : public Behaviour, public CustomerHooks {
public:
    struct ReactionEvent {
        // Compared with the sent id exactly, case included.
        std::string reactionID;
        // Seconds of game time before the actions run.
        float delay = 0;
        UnityEvent reactionEvent;
    };

    // The mode in which this object answers; All answers in every mode.
    GameModes reactionObjectGameMode = GameModes::All;
    std::vector<ReactionEvent> allReactions;

    ~ReactionObject() override;

    // Registers with the controller if the mode filter passes now. Never undone: registering
    // twice answers twice.
    void SetupReactionObject();
    // Starts, on the controller, one delayed task for every entry that answers `reactionId`.
    void ReactionInvokedWithId(const std::string& reactionId);
    bool canInvokeEvent() const;
    // Waits `delay` seconds of game time (at least one frame), then runs the actions if the
    // mode filter still passes.
    Task DelayEvent(UnityEvent eventToInvoke, float delay);

    // Actions for binding in the scene.
    // Starts dialog `index`, swallowing the click that may have led here.
    void StartDialog(int index);
    // Turns the player's view to `focusPoint` and gives it back.
    void FocusOnTransform(Transform* focusPoint);
    // Chains one reaction into another.
    void ForceInvokeReactionWithID(const std::string& reactionId);
    // Schedules the next customer after `delay` seconds without advancing the day.
    void NextCustomer(float delay);
    // Advances the customer queue as if the current customer had left.
    void NextCustomerReal();

    // Whether an object filtered to `filter` acts in the running mode.
    static bool PassesFilter(GameModes filter);

private:
    // On a customer: registers when the customer starts.
    void OnCustomerStart() override { SetupReactionObject(); }
    struct Registration;
    static void Answer(const Registration& registration, const std::string& reactionId);
    static Task DelayEventFor(Ref<ReactionObject> owner, GameModes filter, UnityEvent eventToInvoke, float delay);

    std::vector<std::shared_ptr<Registration>> registrations_;
};
