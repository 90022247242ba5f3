#pragma once
#include "game/core/Interactable.h"

// The gift left for the player at the end of the story: opening it starts the end credits.
class Gift : public Interactable {
public:
    void PressVirtual() override;
    // The named delayed call that follows the press.
    void EndCredit();
};
