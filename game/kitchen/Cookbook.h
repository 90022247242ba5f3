#pragma once
#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class AudioObject;

// The recipe book on the counter: pressing it opens the book on screen.
class Cookbook : public Interactable {
public:
    Ref<AudioObject> bookAudioObject;

    void PressVirtual() override;
};
