/*
 * Presses, collisions and calls by name all end in BellRing, so the sound has one place to change.
 */
#include "game/kitchen/ServiceBell.h"

#include "engine/data/Reflect.h"
#include "game/core/Reactions.h"

NG_TYPE(ServiceBell, Interactable) { t.Method("BellRing", &ServiceBell::BellRing); }

void ServiceBell::PressVirtual() {
    Interactable::PressVirtual();
    BellRing();
}

void ServiceBell::OnCollisionEnter(const Collision&) { BellRing(); }

void ServiceBell::BellRing() {
    SendReaction("ServiceBellSound");
}
