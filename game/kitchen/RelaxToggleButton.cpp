/*
 * Forwards a press to the reaction system under an id that is set as data on the button.
 */
#include "game/kitchen/RelaxToggleButton.h"

#include "engine/data/Reflect.h"
#include "game/core/Reactions.h"

NG_TYPE(RelaxToggleButton, Interactable) { t.Field("reactionName", &RelaxToggleButton::reactionName); }

void RelaxToggleButton::PressVirtual() {
    Interactable::PressVirtual();
    SendReaction(reactionName);
}
