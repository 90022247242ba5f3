#include "game/kitchen/RelaxToggleButton.h"

#include "engine/data/Reflect.h"
#include "game/story/ReactionController.h"

NG_TYPE(RelaxToggleButton, Interactable) { t.Field("reactionName", &RelaxToggleButton::reactionName); }

void RelaxToggleButton::PressVirtual() {
    Interactable::PressVirtual();
    if (ReactionController::instance) ReactionController::instance->InvokeReaction(reactionName);
}
