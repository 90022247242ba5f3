#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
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
#include "game/bot/Bot.h"
#include "game/bot/BotTask.h"
#include "game/core/GrabObject.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/core/PlayerHud.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/CraftingStation.h"
#include "game/kitchen/GarbageCan.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/MarkerController.h"
#include "game/kitchen/Meat.h"
#include "game/kitchen/SauceBottle.h"
#include "tests/support/BotScope.h"
#include "tests/support/KitchenFixture.h"

// A small kitchen on a 10 m floor, with the player in the middle facing +z:
//   the assembly counter ahead (its station in the middle), the grill counter on the left,
//   the pantry counter on the right where the ingredients lie, a bin behind on the right.
// The player is the real one, with the desktop bindings of the on-screen buttons; the bot
// drives it through injected keys and mouse only.
class BotKitchenScene : public KitchenFixture {
protected:
    static constexpr float kTop = 0.9f;

    GameManager* gm = nullptr;
    CraftingStation* station = nullptr;
    Grill* grill = nullptr;
    GarbageCan* bin = nullptr;
    SceneObject* loose = nullptr;
    int pantrySlot = 0;
    BotScope bot;

    void SetUp() override {
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        loose = World::Get().CreateObject("Loose");
        gm->currentGrabObjects = loose;
        World::Get().CreateObject("Marks")->AddComponent<MarkerController>();

        Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        for (auto [pos, size] : {std::pair{Vector3(0, 1.5f, 5.2f), Vector3(10, 3, 0.4f)}, {Vector3(0, 1.5f, -5.2f), Vector3(10, 3, 0.4f)},
                                 {Vector3(5.2f, 1.5f, 0), Vector3(0.4f, 3, 10)}, {Vector3(-5.2f, 1.5f, 0), Vector3(0.4f, 3, 10)}})
            Box("Wall", pos, size);
        // Assembly counter: 2.4 wide, 0.55 deep, its front edge 1.2 ahead of the player.
        Box("AssemblyCounter", {0, kTop / 2, 1.475f}, {2.4f, kTop, 0.55f});
        // Grill counter on the left, pantry counter on the right, both along z.
        Box("GrillCounter", {-2.0f, kTop / 2, 0.5f}, {0.6f, kTop, 2.0f});
        Box("PantryCounter", {2.0f, kTop / 2, 0.5f}, {0.6f, kTop, 2.6f});

        SceneObject* st = Box("CraftingStation", {0, kTop + 0.2f, 1.45f}, {0.45f, 0.4f, 0.45f}, true);
        station = st->AddComponent<CraftingStation>();
        SceneObject* pos = World::Get().CreateObject("BunPos", &st->transform());
        pos->transform().SetPosition({0, kTop + 0.03f, 1.45f});
        station->bunPos = &pos->transform();
        station->mainCraftItems = {0, 1, 20, 27};

        Box("GrillPlate", {-2.0f, kTop + 0.02f, 0.2f}, {0.5f, 0.04f, 0.7f});
        SceneObject* gr = Box("Grill", {-2.0f, kTop + 0.12f, 0.2f}, {0.5f, 0.16f, 0.7f}, true);
        grill = gr->AddComponent<Grill>();
        grill->grillSpeed = 12;

        SceneObject* can = Box("Bin", {2.0f, 0.35f, -2.0f}, {0.5f, 0.7f, 0.5f}, true);
        bin = can->AddComponent<GarbageCan>();

        AddPlayer([] { PlayerSetup s; s.mouseSensitivity = 1.4f; return s; }());
    }

    // An item lying on the pantry counter in the next free place, unless placed.
    template <class T = GrabObject>
    T* Item(const char* name, int id, Vector3 size = {0.12f, 0.06f, 0.12f}, Vector3 position = {99, 0, 0}) {
        if (position.x == 99) {
            int slot = pantrySlot++;
            position = Vector3(1.85f + 0.22f * float(slot % 2), kTop + size.y / 2 + 0.002f, -0.5f + 0.22f * float(slot / 2));
        }
        return LooseItem<T>(loose, name, id, position, size);
    }

    Bun* MakeBun(const char* name, int id) {
        Bun* bun = Item<Bun>(name, id, {0.12f, 0.06f, 0.12f});
        DressBun(bun);
        return bun;
    }
    template <class T = GrabObject>
    T* Ingredient(const char* name, int id) {
        T* g = Item<T>(name, id);
        g->localPosOffset = Vector3(0, 0.03f, 0);
        return g;
    }
    SauceBottle* Bottle(const char* name, int id) {
        SauceBottle* b = Item<SauceBottle>(name, id, {0.06f, 0.14f, 0.06f});
        b->offsetPos = Vector3(0, 0.15f, 0);
        return b;
    }

    // Runs one task the way the bot runs it: think after each frame, input for the next.
    BotTask::Status Run(BotTask& task, float seconds) {
        Bot& bot = Bot::Get();
        BotContext ctx{bot.hands(), bot.legs(), bot.kitchen()};
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            Frame();
            bot.kitchen().Refresh();
            BotTask::Status s = task.Tick(ctx, float(kFrame));
            bot.hands().Flush();
            if (s != BotTask::Status::Running) {
                bot.hands().Stop();
                bot.hands().Flush();
                Frame(30);
                return s;
            }
        }
        return BotTask::Status::Running;
    }

    // Steps frames until `done` holds or `seconds` of game time have passed.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }

    bool Logged(const std::string& prefix) const {
        for (auto& l : log)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};
