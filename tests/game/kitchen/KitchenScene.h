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
#include "tests/support/KitchenFixture.h"

// A small kitchen: a floor, a shelf at eye height straight ahead where the next item to take is
// put, a counter right under the player's hold point that stations stand on, and the player,
// driven by injected mouse and keyboard input as on a desktop (one degree of turn a pixel).
class KitchenScene : public KitchenFixture {
protected:
    KitchenScene() : KitchenFixture(11) {}

    // Where a dropped item lands: straight under the hold point while the view is level.
    static constexpr float kCounterZ = 0.8f, kCounterTop = 0.9f;
    static constexpr float kShelfZ = 1.6f, kShelfTop = 1.5f;

    GameManager* gm = nullptr;
    MarkerController* markers = nullptr;
    SceneObject* loose = nullptr;
    int shelfSlot = 0, asideSlot = 0;

    void SetUp() override {
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        loose = World::Get().CreateObject("Loose");
        gm->currentGrabObjects = loose;
        markers = World::Get().CreateObject("Marks")->AddComponent<MarkerController>();

        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Shelf", {0, kShelfTop / 2, kShelfZ + 0.2f}, {3, kShelfTop, 0.6f});
        Box("Counter", {0, kCounterTop / 2, kCounterZ}, {2, kCounterTop, 0.5f});

        AddPlayer();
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
        if (position.x == 99) position = Vector3(-1.1f + 0.2f * float(shelfSlot++ % 12), kShelfTop + size.y / 2 + 0.001f, kShelfZ);
        return LooseItem<T>(loose, name, id, position, size);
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
};
