#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputDevices.h"
#include "engine/scene/World.h"
#include "tests/support/GameScope.h"

// Headless world with the input system in the frame, a gamepad plugged in and the debug log
// captured.
class GameInputFixture : public ::testing::Test {
protected:
    GameScope scope;
    std::vector<std::string>& logged = scope.log;
    int pad = -1;

    void SetUp() override { pad = InputDevices::InjectGamepadAdded(); }
    static void Frame() { World::Get().Step(1.0 / 60); }
};
