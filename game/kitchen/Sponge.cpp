/*
 * Clears the marks through the MarkerController instance; the sound is sent even when there is no
 * controller.
 */
#include "game/kitchen/Sponge.h"

#include "engine/data/Reflect.h"
#include "game/core/Reactions.h"
#include "game/kitchen/MarkerController.h"

NG_TYPE(Sponge, Interactable) {}

void Sponge::PressVirtual() {
    Interactable::PressVirtual();
    if (MarkerController::instance) MarkerController::instance->ClearMarkers();
    SendReaction("ClearSound");
}
