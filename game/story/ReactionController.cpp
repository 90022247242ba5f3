/*
 * Connects senders of reaction ids with the objects that answer them. Awake publishes the
 * controller, and Start then lets the objects under the holder add themselves as listeners.
 */
#include "game/story/ReactionController.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/story/ReactionObject.h"

NG_TYPE(ReactionController, Behaviour) {
    t.Field("reactionEvent", &ReactionController::reactionEvent);
    t.Field("reactionObjectHolder", &ReactionController::reactionObjectHolder);
    t.Method("InvokeReaction", &ReactionController::InvokeReaction);
}

void ReactionController::Awake() {
    // Must be set before Start, because SetupReactionObject looks the controller up through
    // `instance`.
    instance = this;
    Reactions::current = this;
}

void ReactionController::Start() {
    if (!reactionObjectHolder) return;
    // The `true` includes inactive children, so hidden objects can answer as well.
    for (ReactionObject* r : reactionObjectHolder->GetComponentsInChildren<ReactionObject>(true)) r->SetupReactionObject();
}

void ReactionController::OnDestroy() {
    // Clears a pointer only if it still names this controller, so a successor that has already
    // taken over stays registered.
    if (instance == this) instance = nullptr;
    if (Reactions::current == this) Reactions::current = nullptr;
}
