/*
 * Opening the gift sends "GiftBomb" at once, and 0.7 s later EndCredit sends its own reaction and
 * starts the credits on the current screens.
 */
#include "game/story/Gift.h"

#include "engine/data/Reflect.h"
#include "game/flow/GameScreens.h"
#include "game/story/ReactionController.h"

NG_TYPE(Gift, Interactable) { t.Method("EndCredit", &Gift::EndCredit); }

void Gift::PressVirtual() {
    // Cleared first, so that the gift no longer offers itself while the delayed call is pending.
    canInteract = false;
    if (ReactionController::instance) ReactionController::instance->InvokeReaction("GiftBomb");
    Invoke("EndCredit", 0.7f);
}

void Gift::EndCredit() {
    if (ReactionController::instance) ReactionController::instance->InvokeReaction("EndCredit");
    if (GameScreens::current) GameScreens::current->EndCredit();
}
