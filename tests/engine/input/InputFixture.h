#pragma once
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/scene/World.h"

// A headless world with the input system in its frame, fed by injected events only.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Reset();
        InputDevices::Reset();
        Input::ResetAxes();
        InputDriver::Get().Init(false);
        World::Get().AddSystem(&InputDriver::Get());
    }
    void TearDown() override {
        World::Get().RemoveSystem(&InputDriver::Get());
        World::Get().Reset();
        InputDevices::Reset();
        Input::ResetAxes();
    }
    static void Frame() { World::Get().Step(1.0 / 60); }
};
