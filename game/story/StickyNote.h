#pragma once
#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class AudioObject;

// A note the player can read: pressing it plays its sound, turns the view to it and shows its
// dialog.
class StickyNote : public Interactable {
public:
    int dialogID = 0;
    Ref<AudioObject> noteSound;

    void PressVirtual() override;
    void ReadNote();
};
