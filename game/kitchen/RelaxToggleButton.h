#pragma once
#include <string>

#include "game/core/Interactable.h"

// A switch of the relaxing-mode box: its press sends a reaction that the box's listener maps to
// a switch id.
class RelaxToggleButton : public Interactable {
public:
    std::string reactionName;

    void PressVirtual() override;
};
