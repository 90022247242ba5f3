#pragma once
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

// A headless world with the input system in its frame, fed by injected events only.
class InputFixture : public ::testing::Test {
protected:
    EngineScope scope;
    static void Frame() { World::Get().Step(1.0 / 60); }
};
