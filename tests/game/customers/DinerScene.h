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
#include "tests/support/KitchenFixture.h"

// The front of a diner: a floor, the counter in front of the player, the player standing behind
// it and looking across it (along +z), a game manager and a reaction controller whose ids are
// recorded. The player is driven by injected mouse input, one degree of turn a pixel.
class DinerScene : public KitchenFixture {
protected:
    DinerScene() : KitchenFixture(7) {}

    static constexpr float kCounterZ = 1.0f, kCounterTop = 1.0f;

    GameManager* gm = nullptr;
    ReactionController* reactions = nullptr;
    SceneObject* loose = nullptr;
    std::vector<std::string> sent;

    void SetUp() override {
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        loose = World::Get().CreateObject("Loose");
        gm->currentGrabObjects = loose;
        reactions = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
        reactions->reactionEvent.AddListener([this](const std::string& id) { sent.push_back(id); });

        Box("Floor", {0, -0.5f, 4}, {24, 1, 24});
        Box("Counter", {0, kCounterTop / 2, kCounterZ}, {3, kCounterTop, 0.6f});

        AddPlayer([] { PlayerSetup s; s.mainCameraTag = true; return s; }());
    }

    // A loose item: a body, a box collider and a mesh, at `position`.
    template <class T = GrabObject>
    T* Item(const std::string& name, int id, Vector3 position, Vector3 size = {0.12f, 0.08f, 0.12f}) {
        return LooseItem<T>(loose, name, id, position, size);
    }

    // Points at `target` and presses the interact button with empty hands.
    void PressAt(Vector3 target) {
        LookAt(target);
        Frame();
        Click(kLeft);
    }

    int SentCount(const std::string& id) const { return int(std::count(sent.begin(), sent.end(), id)); }
    bool Sent(const std::string& id) const { return SentCount(id) > 0; }
};
