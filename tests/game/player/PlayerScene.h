#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/Interactable.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/core/PlayerHud.h"
#include "game/core/TriggerObject.h"

// Stands in for the in-game HUD: remembers what the player last asked it to show.
class RecordingHud : public Behaviour, public PlayerHud {
public:
    std::string text;
    bool textShown = false;
    bool buttonsHeld = false, buttonsUse = false, buttonsColour = false;
    bool gamepad = false;
    Vector2 crosshair{640, 360};

    void Awake() override { PlayerHud::current = this; }
    void OnDestroy() override {
        if (PlayerHud::current == this) PlayerHud::current = nullptr;
    }
    void SetInteractableInfoText(const std::string& entry) override { text = entry; }
    void SetInteractableInfoTextActive(bool b) override {
        textShown = b;
        if (!b) text.clear();
    }
    void SetButtonsHint(bool b, bool secondB, bool thirdB) override {
        buttonsHeld = b;
        buttonsUse = secondB;
        buttonsColour = thirdB;
    }
    Vector2 crosshairScreenPosition() const override { return crosshair; }
    bool gamepadModeActive() const override { return gamepad; }
};

// A station that counts what the player does to it.
class CountingStation : public TriggerObject {
public:
    int presses = 0, drags = 0, releases = 0;
    void PressVirtual() override { ++presses; }
    void DragVirtual() override { ++drags; }
    void ReleaseVirtual() override { ++releases; }
};

// A carried tool that records its use hooks.
class RecordingTool : public GrabObject {
public:
    std::vector<std::string> calls;
    void StartUseVirtual() override { calls.push_back("StartUse"); }
    void UseVirtual() override { calls.push_back("Use"); }
    void StopUseVirtual() override { calls.push_back("StopUse"); }
    void UseSecondVirtual(bool b) override { calls.push_back(b ? "Second(true)" : "Second(false)"); }
};

constexpr int kPointable = (1 << Interactable::kInteractableLayer) | (1 << Interactable::kHighlightLayer);

// A floor, a shelf reaching to just below eye height 1.4 units in front of the player, and the player with its
// head, camera and hold point, driven by injected mouse and keyboard input as on a desktop.
// The mouse turns the view by one degree a pixel.
class PlayerScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kLeft = 0, kRight = 1;

    PlayerController* player = nullptr;
    Camera* camera = nullptr;
    Transform* head = nullptr;
    Transform* hold = nullptr;
    RecordingHud* hud = nullptr;
    CharacterController* controller = nullptr;
    std::vector<std::string> log;
    int logListener = 0;

    void SetUp() override {
        World::Get().Reset();
        InputDevices::Reset();
        Input::ResetAxes();
        InputDriver::Get().Init(false);
        World::Get().AddSystem(&InputDriver::Get());
        PlayerPrefs::DeleteAll();
        PlayerController::blockGlobal = false;
        logListener = Debug::AddListener([this](const std::string& m, LogType) { log.push_back(m); });

        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Shelf", {0, 0.75f, 1.6f}, {3, 1.5f, 0.4f});

        hud = World::Get().CreateObject("HUD")->AddComponent<RecordingHud>();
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
        SceneObject* headObj = World::Get().CreateObject("Head", &body->transform());
        head = &headObj->transform();
        head->SetLocalPosition({0, 0.6f, 0});
        SceneObject* camObj = World::Get().CreateObject("Camera", head);
        camera = camObj->AddComponent<Camera>();
        SceneObject* holdObj = World::Get().CreateObject("Hold", &camObj->transform());
        hold = &holdObj->transform();
        hold->SetLocalPosition({0, -0.1f, 0.8f});

        player = body->AddComponent<PlayerController>();
        player->mainCamera = camera;
        player->recoilObj = head;
        player->grabHolder = hold;
        player->interactableMask = kPointable;
        player->pointMask = Physics::AllLayers;
        player->mouseSensitivity = 10;
        Frame();
        player->LockCursor(false);
    }

    void TearDown() override {
        Debug::RemoveListener(logListener);
        World::Get().RemoveSystem(&InputDriver::Get());
        World::Get().Reset();
        InputDevices::Reset();
        Input::ResetAxes();
        PlayerPrefs::DeleteAll();
        PlayerController::blockGlobal = true;
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::SetVisible(true);
    }

    static PhoneButton* Button(SceneObject* parent, const char* name) {
        return World::Get().CreateObject(name, &parent->transform())->AddComponent<PhoneButton>();
    }

    static SceneObject* Box(const char* name, Vector3 position, Vector3 size) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }

    // A 0.2-unit cube with a body, resting on the shelf straight ahead at eye height unless placed.
    template <class T = GrabObject>
    T* Grabbable(const char* name, Vector3 position = {0, 1.6f, 1.5f}) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>();
        T* g = o->AddComponent<T>();
        g->interactableName = name;
        return g;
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

    float Pitch() const {
        float x = camera->transform().localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    bool Logged(const std::string& line) const {
        for (auto& l : log)
            if (l == line) return true;
        return false;
    }
};
