#pragma once
#include "engine/scene/Behaviour.h"

// Plays the scene's dialogs. So far only the skip block that a paying customer raises; the
// dialogs themselves are still to be written.
class DialogController : public Behaviour {
public:
    // Inline so that the game flow, which the story systems build on, can set and clear it
    // without linking them.
    static inline bool blockSkipDialog = false;
};
