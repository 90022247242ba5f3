#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/scene/World.h"

// Headless world with the input system in the frame and the debug log captured.
class GameInputFixture : public ::testing::Test {
protected:
    std::vector<std::string> logged;
    int listener = 0;
    int pad = -1;

    void SetUp() override {
        World::Get().Reset();
        InputDevices::Reset();
        Input::ResetAxes();
        InputDriver::Get().Init(false);
        World::Get().AddSystem(&InputDriver::Get());
        listener = Debug::AddListener([this](const std::string& m, LogType) { logged.push_back(m); });
        pad = InputDevices::InjectGamepadAdded();
    }
    void TearDown() override {
        World::Get().Reset();
        World::Get().RemoveSystem(&InputDriver::Get());
        InputDevices::Reset();
        Debug::RemoveListener(listener);
    }
    static void Frame() { World::Get().Step(1.0 / 60); }
};
