#pragma once
#include <gtest/gtest.h>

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
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/core/PlayerHud.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/MarkerController.h"

// A HUD that shows nothing and aims at the middle of a 1280x720 view.
class QuietHud : public Behaviour, public PlayerHud {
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

// A small kitchen: a floor, a shelf at eye height straight ahead where the next item to take is
// put, a counter right under the player's hold point that stations stand on, and the player,
// driven by injected mouse and keyboard input as on a desktop (one degree of turn a pixel).
class KitchenScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kLeft = 0, kRight = 1;
    // Where a dropped item lands: straight under the hold point while the view is level.
    static constexpr float kCounterZ = 0.8f, kCounterTop = 0.9f;
    static constexpr float kShelfZ = 1.6f, kShelfTop = 1.5f;

    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
    Camera* camera = nullptr;
    MarkerController* markers = nullptr;
    SceneObject* loose = nullptr;
    std::vector<std::string> log;
    int logListener = 0;
    int shelfSlot = 0, asideSlot = 0;

    void SetUp() override {
        World::Get().Reset();
        Random::InitState(11);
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
        markers = World::Get().CreateObject("Marks")->AddComponent<MarkerController>();

        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Shelf", {0, kShelfTop / 2, kShelfZ + 0.2f}, {3, kShelfTop, 0.6f});
        Box("Counter", {0, kCounterTop / 2, kCounterZ}, {2, kCounterTop, 0.5f});

        World::Get().CreateObject("HUD")->AddComponent<QuietHud>();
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
        camera = camObj->AddComponent<Camera>();
        SceneObject* hold = World::Get().CreateObject("Hold", &camObj->transform());
        hold->transform().SetLocalPosition({0, -0.1f, 0.8f});

        player = body->AddComponent<PlayerController>();
        player->mainCamera = camera;
        player->recoilObj = &head->transform();
        player->grabHolder = &hold->transform();
        player->interactableMask = (1 << 6) | (1 << 8);
        // The aiming ray never lands on the object in the player's hands.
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

    static SceneObject* Box(const char* name, Vector3 position, Vector3 size, bool trigger = false) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }

    // A station volume on the counter: a trigger box reaching well above the counter top.
    template <class T>
    T* Station(const char* name, float x = 0) {
        SceneObject* o = Box(name, {x, kCounterTop + 0.2f, kCounterZ}, {0.5f, 0.4f, 0.5f}, true);
        return o->AddComponent<T>();
    }

    // An item with a body, a box collider of `size` and a mesh, standing on the shelf in the next
    // free spot unless placed.
    template <class T = GrabObject>
    T* Item(const char* name, int id, Vector3 size = {0.12f, 0.06f, 0.12f}, Vector3 position = {99, 0, 0}) {
        SceneObject* o = World::Get().CreateObject(name, &loose->transform());
        if (position.x == 99) position = Vector3(-1.1f + 0.2f * float(shelfSlot++ % 12), kShelfTop + size.y / 2 + 0.001f, kShelfZ);
        o->transform().SetPosition(position);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 0.1f;
        o->AddComponent<BoxCollider>()->size = size;
        o->AddComponent<MeshRenderer>();
        T* g = o->AddComponent<T>();
        g->interactableName = name;
        g->grabObjectID = id;
        return g;
    }

    // A skinned model under `parent` whose mesh has `shapes` blend shapes, all at weight 0.
    static SkinnedMeshRenderer* Skin(SceneObject& parent, int shapes) {
        auto* skin = World::Get().CreateObject("Model", &parent.transform())->AddComponent<SkinnedMeshRenderer>();
        auto mesh = std::make_shared<Mesh>();
        mesh->blendShapes.resize(size_t(shapes));
        skin->sharedMesh = mesh;
        return skin;
    }

    // Puts a loose item back on the shelf in the next free spot.
    void Shelve(GrabObject* g) {
        g->transform().SetPositionAndRotation({-1.1f + 0.2f * float(shelfSlot++ % 12), kShelfTop + 0.08f, kShelfZ},
                                              Quaternion::identity());
        if (Rigidbody* rb = g->getMyRb()) {
            rb->SetVelocity(Vector3::zero);
            rb->SetAngularVelocity(Vector3::zero);
        }
        Seconds(0.5f);
    }

    // Puts a loose item on the floor out of everybody's way.
    void Aside(GrabObject* g) {
        g->transform().SetPosition({3 + 0.4f * float(asideSlot++), 0.2f, 0});
        if (Rigidbody* rb = g->getMyRb()) rb->SetVelocity(Vector3::zero);
        Frame();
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
    void LookLevel() { Turn(-Yaw(), Pitch()); }

    // Points at the item, takes it, looks level again and lets it fall onto the counter below.
    void TakeAndDrop(GrabObject* item, float settle = 1.0f) {
        Take(item);
        LookLevel();
        DropHere();
        Seconds(settle);
    }
    // Lets the held item settle in the hands, then drops it where it is.
    void DropHere() {
        Seconds(0.5f);
        Click(kRight);
    }
    // Drops the held item on the floor to the player's right and looks ahead again.
    void Discard() {
        LookLevel();
        Turn(90, 0);
        DropHere();
        Turn(-90, 0);
    }
    void TakeAway(GrabObject* item) {
        Take(item);
        Discard();
        Seconds(0.5f);
    }
    void Take(GrabObject* item) {
        LookAt(item->transform().position());
        Click(kLeft);
        ASSERT_EQ(player->getGrabObj(), item) << item->gameObject().name << " was not picked up";
    }

    bool Logged(const std::string& line) const {
        for (auto& l : log)
            if (l == line) return true;
        return false;
    }
};
