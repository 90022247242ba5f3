#pragma once
#include "game/core/Interactable.h"

// The bell on the counter: rings when pressed and when anything hits it.
class ServiceBell : public Interactable {
public:
    void PressVirtual() override;
    void OnCollisionEnter(const Collision& collision) override;
    void BellRing();
};
