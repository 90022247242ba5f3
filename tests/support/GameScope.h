#pragma once
#include <cstdint>

#include "game/audio/AudioSourceController.h"
#include "game/core/KitchenState.h"
#include "game/core/PlayerController.h"
#include "game/core/PlayerHud.h"
#include "game/core/Reactions.h"
#include "game/flow/DialogCustomer.h"
#include "game/flow/Dialogs.h"
#include "game/flow/GameScreens.h"
#include "game/ui/MainMenu.h"
#include "tests/support/EngineScope.h"

// The engine's scope and the game's own globals: no dialog holds back clicks, nothing stands behind
// the upward interfaces (HUD, interface, dialogs and their customer, reactions, kitchen state), no player body for
// the sounds to follow, no
// start from the main menu is pending, and the player's input block is open while the test runs
// (unless `playerBlocked`, as the game starts) and closed on both sides of it.
class GameScope : public EngineScope {
public:
    explicit GameScope(uint32_t seed = 1, bool playerBlocked = false) : EngineScope(seed) {
        Reset();
        PlayerController::blockGlobal = playerBlocked;
    }
    ~GameScope() {
        // The game's objects go first, so that nothing they do on their way out outlives the test.
        World::Get().Reset();
        Reset();
    }

    // The engine's restart (preferences kept) and the game's globals as at its start.
    void Restart() {
        World::Get().Reset();
        Reset();
        EngineScope::Restart();
    }

private:
    static void Reset() {
        PlayerController::blockGlobal = true;
        Dialogs::blockSkipDialog = false;
        GameScreens::current = nullptr;
        PlayerHud::current = nullptr;
        Dialogs::current = nullptr;
        DialogCustomer::current = nullptr;
        Reactions::current = nullptr;
        KitchenState::current = nullptr;
        AudioSourceController::SetPlayerBody(nullptr);
        MainMenu::CancelRequestedStart();
    }
};
