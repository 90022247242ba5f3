#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Math.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputDevices.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "tests/support/GameScope.h"
#include "tests/support/PlayerTest.h"

// A shipped scene loaded as the game loads it, with the player unfrozen and driven by injected
// mouse and keyboard input as on a desktop.
class ShippedScene : public PlayerTest {
protected:
    // Unseeded, as the game's own random draws start, and the player held until the scene lets go.
    GameScope scope{0, true};

    // Loads `scene` into an empty world (a test may load more than one).
    void Load(const std::string& scene) {
        World::Get().Reset();
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene, &error)) << error;
        player = PlayerController::instance;
        ASSERT_NE(player, nullptr) << scene << " has no player";
        camera = player->mainCamera.get();
        ASSERT_NE(camera, nullptr) << scene << ": the player has no camera";
        // A scene's own start-up focus, if it has one, is over by then.
        Seconds(0.4f);
        PlayerController::blockGlobal = false;
        player->LockCursor(false);
        Frame();
    }

    SceneObject* Find(const std::string& path) const { return World::Get().activeScene().Find(path); }

    // Turns the view by (yaw, pitch) degrees through the mouse over a few frames: right and up
    // are positive.
    void Turn(float yaw, float pitch) {
        const float perPixel = player->mouseSensitivity * 0.1f;
        for (int i = 0; i < 8; ++i) {
            InputDevices::InjectMouseMotion({yaw / perPixel / 8, pitch / perPixel / 8});
            Frame();
        }
    }
    void LookAt(Vector3 target) {
        for (int pass = 0; pass < 3; ++pass) {
            Vector3 d = target - camera->transform().position();
            float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
            float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
            float dYaw = yaw - Yaw();
            if (dYaw > 180) dYaw -= 360;
            if (dYaw < -180) dYaw += 360;
            Turn(dYaw, -(pitch - Pitch()));
        }
    }

    // Stands at (x, z) with the feet on the floor, facing `yaw` degrees, as a day start places the player.
    void StandAt(float x, float z, float yaw) {
        SceneObject* spot = World::Get().CreateObject("Spot");
        spot->transform().SetPositionAndRotation({x, 1.0f, z}, Quaternion::Euler(0, yaw, 0));
        player->MoveAndRotateTo(&spot->transform());
        Destroy(spot);
        Frame(3);
    }

    GrabObject* Item(const std::string& path) {
        SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<GrabObject>() : nullptr;
    }

    void Take(GrabObject* item) {
        ASSERT_NE(item, nullptr);
        LookAt(item->transform().position());
        Click(kLeft);
        ASSERT_EQ(player->getGrabObj(), item) << item->gameObject().name << " was not picked up";
    }

    // Holds the carried item straight above `target` and lets go without a swipe.
    void DropOver(Vector3 target) {
        Transform* hold = player->grabHolder.get();
        Vector3 aim = target;
        for (int i = 0; i < 6; ++i) {
            LookAt(aim);
            Vector3 miss = target - hold->position();
            miss.y = 0;
            aim += miss;
        }
        Seconds(0.6f);
        Click(kRight);
        Seconds(1.0f);
    }
};
