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
#include "tests/support/KitchenFixture.h"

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
class PlayerScene : public KitchenFixture {
protected:
    void SetUp() override {
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Shelf", {0, 0.75f, 1.6f}, {3, 1.5f, 0.4f});

        AddPlayer([] { PlayerSetup s; s.interactableMask = kPointable; s.pointMask = Physics::AllLayers; return s; }());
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
};
