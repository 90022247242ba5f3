#include "game/kitchen/Sponge.h"

#include "engine/data/Reflect.h"
#include "game/kitchen/MarkerController.h"
#include "game/story/ReactionController.h"

NG_TYPE(Sponge, Interactable) {}

void Sponge::PressVirtual() {
    Interactable::PressVirtual();
    if (MarkerController::instance) MarkerController::instance->ClearMarkers();
    if (ReactionController::instance) ReactionController::instance->InvokeReaction("ClearSound");
}
