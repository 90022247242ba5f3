#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "game/bot/Bot.h"
#include "game/bot/BotBrain.h"
#include "game/core/PlayerController.h"
#include "game/ui/MainMenu.h"
#include "tests/support/BotScope.h"
#include "tests/support/GameScope.h"

// A shipped scene played by the bot through the player's inputs: the game's globals reset around
// the test with the bot off and nothing to practise, and the debug log kept in `log`.
template <class Param>
class BotShippedScene : public ::testing::TestWithParam<Param> {
protected:
    GameScope scope{1, true};
    BotScope bot;
    std::vector<std::string>& log = scope.log;

    // Loads `scene` up to its first frame. The shipped diner opens on its main menu, which would
    // take the player to the menu view and freeze it: these tests play the shift directly, so the
    // menu stays out of it.
    bool Open(const std::string& scene) {
        std::string error;
        const bool loaded = SceneManager::LoadSceneNow(scene, &error);
        EXPECT_TRUE(loaded) << error;
        if (!loaded) return false;
        if (auto* menu = World::Get().FindObjectOfType<MainMenu>()) menu->SetEnabled(false);
        World::Get().Step(1.0 / 60);
        return true;
    }
    // What the day screen does when play begins: the player free and the mouse taken.
    bool BeginPlay() {
        PlayerController::blockGlobal = false;
        EXPECT_NE(PlayerController::instance, nullptr);
        if (!PlayerController::instance) return false;
        PlayerController::instance->LockCursor(false);
        return true;
    }
};
