/*
 * Sends one reaction when the player enters, then deactivates its own object so that it cannot
 * fire again until something reactivates it.
 */
#include "game/story/TriggerBox.h"

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/core/PlayerController.h"
#include "game/story/ReactionController.h"

NG_TYPE(TriggerBox, Behaviour) { t.Field("reactionName", &TriggerBox::reactionName); }

void TriggerBox::OnTriggerEnter(Collider* other) {
    const PlayerController* player = PlayerController::instance;
    // Only a collider on the player's own object counts.
    if (!other || !player || &other->gameObject() != &player->gameObject()) return;
    if (ReactionController::instance) ReactionController::instance->InvokeReaction(reactionName);
    gameObject().SetActive(false);
}
