#include "game/kitchen/ServiceBell.h"

#include "engine/data/Reflect.h"
#include "game/story/ReactionController.h"

NG_TYPE(ServiceBell, Interactable) { t.Method("BellRing", &ServiceBell::BellRing); }

void ServiceBell::PressVirtual() {
    Interactable::PressVirtual();
    BellRing();
}

void ServiceBell::OnCollisionEnter(const Collision&) { BellRing(); }

void ServiceBell::BellRing() {
    if (ReactionController::instance) ReactionController::instance->InvokeReaction("ServiceBellSound");
}
