#pragma once
#include <gtest/gtest.h>

#include "engine/input/InputDevices.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/PlayerController.h"

// A test that drives the game's player through injected mouse input, frame by frame, and reads
// where it looks. The fixture on top builds or loads the player and sets `player` and `camera`.
class PlayerTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kLeft = 0, kRight = 1;

    PlayerController* player = nullptr;
    Camera* camera = nullptr;

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    void Seconds(float s) { Frame(int(s / kFrame + 0.5)); }

    // Presses and releases a mouse button over two frames.
    void Click(int button) {
        InputDevices::InjectMouseButton(button, true);
        Frame();
        InputDevices::InjectMouseButton(button, false);
        Frame();
    }

    // Yaw of the body and pitch of the camera (down is positive), in degrees.
    float Yaw() const {
        float y = player->transform().eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    float Pitch() const {
        float x = camera->transform().localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
};
