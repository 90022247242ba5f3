#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/core/PlayerHud.h"
#include "game/flow/GameManager.h"
#include "game/story/ReactionController.h"

// A HUD that remembers the pointed-at name and aims at the middle of a 1280x720 view.
class NameHud : public Behaviour, public PlayerHud {
public:
    std::string text;
    void Awake() override { PlayerHud::current = this; }
    void OnDestroy() override {
        if (PlayerHud::current == this) PlayerHud::current = nullptr;
    }
    void SetInteractableInfoText(const std::string& entry) override { text = entry; }
    void SetInteractableInfoTextActive(bool b) override {
        if (!b) text.clear();
    }
    void SetButtonsHint(bool, bool, bool) override {}
    Vector2 crosshairScreenPosition() const override { return {640, 360}; }
    bool gamepadModeActive() const override { return false; }
};

// The front of a diner: a floor, the counter in front of the player, the player standing behind
// it and looking across it (along +z), a game manager and a reaction controller whose ids are
// recorded. The player is driven by injected mouse input, one degree of turn a pixel.
class DinerScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kLeft = 0, kRight = 1;
    static constexpr float kCounterZ = 1.0f, kCounterTop = 1.0f;

    GameManager* gm = nullptr;
    ReactionController* reactions = nullptr;
    PlayerController* player = nullptr;
    Camera* camera = nullptr;
    SceneObject* loose = nullptr;
    std::vector<std::string> sent;
    std::vector<std::string> log;
    int logListener = 0;

    void SetUp() override {
        World::Get().Reset();
        Time::SetTimeScale(1);
        Random::InitState(7);
        InputDevices::Reset();
        Input::ResetAxes();
        InputDriver::Get().Init(false);
        World::Get().AddSystem(&InputDriver::Get());
        PlayerPrefs::DeleteAll();
        PlayerController::blockGlobal = false;
        logListener = Debug::AddListener([this](const std::string& m, LogType) { log.push_back(m); });

        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        loose = World::Get().CreateObject("Loose");
        gm->currentGrabObjects = loose;
        reactions = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
        reactions->reactionEvent.AddListener([this](const std::string& id) { sent.push_back(id); });

        Box("Floor", {0, -0.5f, 4}, {24, 1, 24});
        Box("Counter", {0, kCounterTop / 2, kCounterZ}, {3, kCounterTop, 0.6f});

        World::Get().CreateObject("HUD")->AddComponent<NameHud>();
        SceneObject* phone = World::Get().CreateObject("Phone");
        auto* pc = phone->AddComponent<PhoneController>();
        pc->interactButton = Button(phone, "Interact");
        pc->dropButton = Button(phone, "Drop");
        pc->useButton = Button(phone, "Use");
        pc->changeColor = Button(phone, "ChangeColour");

        SceneObject* body = World::Get().CreateObject("Player");
        body->transform().SetPosition({0, 1.0f, 0});
        auto* controller = body->AddComponent<CharacterController>();
        controller->radius = 0.3f;
        controller->height = 2;
        SceneObject* head = World::Get().CreateObject("Head", &body->transform());
        head->transform().SetLocalPosition({0, 0.6f, 0});
        SceneObject* camObj = World::Get().CreateObject("Camera", &head->transform());
        camObj->tag = "MainCamera";
        camera = camObj->AddComponent<Camera>();
        SceneObject* hold = World::Get().CreateObject("Hold", &camObj->transform());
        hold->transform().SetLocalPosition({0, -0.1f, 0.8f});

        player = body->AddComponent<PlayerController>();
        player->mainCamera = camera;
        player->recoilObj = &head->transform();
        player->grabHolder = &hold->transform();
        player->interactableMask = (1 << 6) | (1 << 8);
        player->pointMask = ~(1 << 7);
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

    static SceneObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }

    // A loose item: a body, a box collider and a mesh, at `position`.
    template <class T = GrabObject>
    T* Item(const std::string& name, int id, Vector3 position, Vector3 size = {0.12f, 0.08f, 0.12f}) {
        SceneObject* o = World::Get().CreateObject(name, &loose->transform());
        o->transform().SetPosition(position);
        o->AddComponent<Rigidbody>()->mass = 0.1f;
        o->AddComponent<BoxCollider>()->size = size;
        o->AddComponent<MeshRenderer>();
        T* g = o->AddComponent<T>();
        g->interactableName = name;
        g->grabObjectID = id;
        return g;
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    void Seconds(float s) { Frame(int(s / kFrame + 0.5)); }

    void Click(int button) {
        InputDevices::InjectMouseButton(button, true);
        Frame();
        InputDevices::InjectMouseButton(button, false);
        Frame();
    }
    void Turn(float yaw, float pitch) {
        InputDevices::InjectMouseMotion({yaw, pitch});
        Frame();
    }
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
    // Points at `target` and presses the interact button with empty hands.
    void PressAt(Vector3 target) {
        LookAt(target);
        Frame();
        Click(kLeft);
    }

    int SentCount(const std::string& id) const { return int(std::count(sent.begin(), sent.end(), id)); }
    bool Sent(const std::string& id) const { return SentCount(id) > 0; }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};
