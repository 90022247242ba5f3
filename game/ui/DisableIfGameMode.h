#pragma once
#include "engine/scene/Behaviour.h"
#include "game/core/GameModes.h"

// Hides its object in one game mode, decided once before its first frame. Hidden in Endless
// also means hidden in Relaxing unless ignoreRelaxMode.
class DisableIfGameMode : public Behaviour {
public:
    GameModes gameMode = GameModes::All;
    bool ignoreRelaxMode = false;

    void Start() override { CheckToDisable(); }
    void CheckToDisable();
    // Whether an object set to `hiddenIn` is hidden while `running` is played.
    static bool Hides(GameModes hiddenIn, bool ignoreRelaxMode, GameModes running);
};

// Shows its object from one story day on, and always in Endless and Relaxing; decided once
// before its first frame.
class DisableIfStoryDay : public Behaviour {
public:
    // Counted from 0, as the game manager's currentDay.
    int activatesOnDay = 0;

    void Start() override { CheckIfAvailable(); }
    void CheckIfAvailable();
    static bool Shows(int activatesOnDay, GameModes running, int currentDay);
};
