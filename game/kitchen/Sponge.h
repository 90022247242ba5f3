#pragma once
#include "game/core/Interactable.h"

// Pressed, it wipes every sauce and marker mark in the kitchen.
class Sponge : public Interactable {
public:
    void PressVirtual() override;
};
