#pragma once
#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class MeshRenderer;

// The fuse box that brings the lights back after a black-out: every press sends the day's
// "TurnOnLights<day>" and then "TurnOnLights", which the scene's lights answer.
class ElectricBox : public Interactable {
public:
    // Once the story has ended a press also sends "EndGameCutscene".
    bool gameEnded = false;
    // The two parts the highlight outline covers.
    Ref<MeshRenderer> objectOne;
    Ref<MeshRenderer> objectTwo;

    void SecondStart() override;
    void PressVirtual() override;

    void SetGameEnded(bool b) { gameEnded = b; }
};
