#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputDevices.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/kitchen/Bun.h"
#include "tests/support/GameScope.h"
#include "tests/support/PlayerTest.h"
#include "tests/support/TestHud.h"
#include "tests/support/TestScreens.h"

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
class KitchenFixture : public PlayerTest {
protected:
    explicit KitchenFixture(uint32_t seed = 1) : scope(seed) {}

    // The interface, for a test that stands it in (`GameScreens::current = &screens`); declared
    // before the scope, whose last reset unregisters it after the world has gone.
    TestScreens screens;
    GameScope scope;
    std::vector<std::string>& log = scope.log;
    CharacterController* controller = nullptr;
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

    // A loose item under `parent`: a body, a box collider of `size` and a mesh at `position`, named
    // and numbered as the kitchen knows it.
    template <class T = GrabObject>
    static T* LooseItem(SceneObject* parent, const std::string& name, int id, Vector3 position, Vector3 size) {
        SceneObject* o = World::Get().CreateObject(name, &parent->transform());
        o->transform().SetPosition(position);
        o->AddComponent<Rigidbody>()->mass = 0.1f;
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

    // Gives a bun its model, a skinned mesh with two blend shapes, and its hidden sauce layers.
    static void DressBun(Bun* bun) {
        bun->bunSkinMesh = Skin(bun->gameObject(), 2);
        for (const char* part : {"Ketchup", "Mustard"}) {
            SceneObject* sauce = World::Get().CreateObject(part, &bun->transform());
            sauce->SetActive(false);
            (std::string(part) == "Ketchup" ? bun->ketchupObj : bun->mustardObj) = sauce;
        }
    }

    void Key(KeyCode key, bool down) { InputDevices::InjectKey(key, down); }
    // Turns the view by (yaw, pitch) degrees over one frame: right and up are positive.
    void Turn(float yaw, float pitch) {
        InputDevices::InjectMouseMotion({yaw, pitch});
        Frame();
    }

    void LookAt(Vector3 target) {
        Vector3 d = target - camera->transform().position();
        float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
        Turn(yaw - Yaw(), -(pitch - Pitch()));
    }

    bool Logged(const std::string& line) const { return scope.Logged(line); }
};
