#include <functional>

#include "engine/nav/NavMeshAgent.h"
#include "game/bot/BotNavigator.h"
#include "tests/game/bot/BotKitchenScene.h"

namespace {

// What can happen to a crate standing where the player would stand, between two thinkings of the
// bot, that makes the place free.
struct Freed {
    const char* name;
    std::function<void(SceneObject&)> change;
};

}  // namespace

TEST_F(BotKitchenScene, WhatAColliderIsToTheWalkIsAskedAgainAfterEachThinking) {
    const Freed changes[] = {
        {"the crate starts to fall", [](SceneObject& o) { o.GetComponent<Rigidbody>()->isKinematic = false; }},
        {"the crate becomes a trigger", [](SceneObject& o) { o.GetComponent<BoxCollider>()->isTrigger = true; }},
        {"the crate walks about", [](SceneObject& o) { o.AddComponent<NavMeshAgent>(); }},
    };
    BotNavigator& legs = Bot::Get().legs();
    float x = -3;
    for (const Freed& c : changes) {
        const Vector3 spot(x, 0, -3);
        x += 1.5f;
        SceneObject* crate = Box("Crate", spot + Vector3(0, 0.6f, 0), {0.6f, 1.2f, 0.6f});
        crate->AddComponent<Rigidbody>()->isKinematic = true;
        Physics::SyncTransforms();
        ASSERT_TRUE(legs.CanStand(spot + Vector3(0, 0, 1.2f))) << c.name << ": the floor beside the crate";

        legs.BeginThinking();
        EXPECT_FALSE(legs.CanStand(spot)) << c.name << ": before";
        EXPECT_FALSE(legs.CanStand(spot)) << c.name << ": asked again while thinking";
        legs.EndThinking();

        c.change(*crate);
        Physics::SyncTransforms();
        EXPECT_TRUE(legs.CanStand(spot)) << c.name << ": asked outside a thinking";
        legs.BeginThinking();
        EXPECT_TRUE(legs.CanStand(spot)) << c.name << ": in the next thinking";
        legs.EndThinking();
    }
}
