#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputDevices.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "tests/support/GameScope.h"
#include "tests/support/TestHud.h"

// What the player rig of a test kitchen is set to.
struct PlayerSetup {
    int interactableMask = (1 << 6) | (1 << 8);
    // The aiming ray never lands on the object in the player's hands.
    int pointMask = ~(1 << 7);
    // Degrees of turn a pixel of mouse motion.
    float mouseSensitivity = 10;
    bool mainCameraTag = false;
};

// A test kitchen: the game's globals reset around the test, and the real player standing at the
// origin facing +z (body, head, camera and hold point), with the test HUD and the phone's four
// buttons, driven by injected mouse and keyboard input as on a desktop. A fixture builds its
// floor and counters in SetUp, then calls AddPlayer.
class KitchenFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kLeft = 0, kRight = 1;

    explicit KitchenFixture(uint32_t seed = 1) : scope(seed) {}

    GameScope scope;
    std::vector<std::string>& log = scope.log;
    PlayerController* player = nullptr;
    CharacterController* controller = nullptr;
    Camera* camera = nullptr;
    Transform* head = nullptr;
    Transform* hold = nullptr;
    TestHud* hud = nullptr;

    void AddPlayer(const PlayerSetup& setup = {}) {
        hud = World::Get().CreateObject("HUD")->AddComponent<TestHud>();
        SceneObject* phone = World::Get().CreateObject("Phone");
        auto* pc = phone->AddComponent<PhoneController>();
        pc->interactButton = Button(phone, "Interact");
        pc->dropButton = Button(phone, "Drop");
        pc->useButton = Button(phone, "Use");
        pc->changeColor = Button(phone, "ChangeColour");

        SceneObject* body = World::Get().CreateObject("Player");
        body->transform().SetPosition({0, 1.0f, 0});
        controller = body->AddComponent<CharacterController>();
        controller->radius = 0.3f;
        controller->height = 2;
        head = &World::Get().CreateObject("Head", &body->transform())->transform();
        head->SetLocalPosition({0, 0.6f, 0});
        SceneObject* camObj = World::Get().CreateObject("Camera", head);
        if (setup.mainCameraTag) camObj->tag = "MainCamera";
        camera = camObj->AddComponent<Camera>();
        hold = &World::Get().CreateObject("Hold", &camObj->transform())->transform();
        hold->SetLocalPosition({0, -0.1f, 0.8f});

        player = body->AddComponent<PlayerController>();
        player->mainCamera = camera;
        player->recoilObj = head;
        player->grabHolder = hold;
        player->interactableMask = setup.interactableMask;
        player->pointMask = setup.pointMask;
        player->mouseSensitivity = setup.mouseSensitivity;
        Frame();
        // What the HUD does when play begins: the mouse turns the view.
        player->LockCursor(false);
    }

    static PhoneButton* Button(SceneObject* parent, const char* name) {
        return World::Get().CreateObject(name, &parent->transform())->AddComponent<PhoneButton>();
    }

    static SceneObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }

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
    void Key(KeyCode key, bool down) { InputDevices::InjectKey(key, down); }
    // Turns the view by (yaw, pitch) degrees over one frame: right and up are positive.
    void Turn(float yaw, float pitch) {
        InputDevices::InjectMouseMotion({yaw, pitch});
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
    void LookAt(Vector3 target) {
        Vector3 d = target - camera->transform().position();
        float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
        Turn(yaw - Yaw(), -(pitch - Pitch()));
    }

    bool Logged(const std::string& line) const { return scope.Logged(line); }
};
