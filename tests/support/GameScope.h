#pragma once
#include <cstdint>

#include "game/core/PlayerController.h"
#include "game/flow/Dialogs.h"
#include "tests/support/EngineScope.h"

// The engine's scope and the game's own globals: the player's input block is open while the test
// runs and closed on both sides of it, and no dialog holds back clicks.
class GameScope : public EngineScope {
public:
    explicit GameScope(uint32_t seed = 1) : EngineScope(seed) {
        Dialogs::blockSkipDialog = false;
        PlayerController::blockGlobal = false;
    }
    ~GameScope() {
        PlayerController::blockGlobal = true;
        Dialogs::blockSkipDialog = false;
    }
};
