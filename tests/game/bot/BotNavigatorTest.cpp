/*
 * Checks that a BotNavigator does not answer from what it learned in an earlier thinking or for
 * another goal. A thinking is the span between BeginThinking and EndThinking. One test changes
 * what a crate's collider is and repeats CanStand; the other measures places with PathLength, then
 * compares the way Steer plans with the length a fresh navigator finds. After each change to a
 * transform or a collider the tests call Physics::SyncTransforms before they ask again.
 */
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

// What the bot does before it steers for a place, within one thinking or across two.
struct SteerAfter {
    const char* name;
    std::function<void(BotNavigator&, const Vector3& goal, const Vector3& other, Transform& body)> before;
};

// Measures the way in plan: each leg starts at the height of the point it leads to, so differences
// in height add nothing. From (0, 1, 0) over (3, 0, 0) to (3, 0, 4) it gives 3 + 4 = 7, and an
// empty way gives 0.
float WayLength(Vector3 at, const std::vector<Vector3>& way) {
    float len = 0;
    for (const Vector3& p : way) {
        len += Vector3::Distance(Vector3(at.x, p.y, at.z), p);
        at = p;
    }
    return len;
}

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
        // Crates of earlier cases stay in the scene, so each case moves on to its own spot, at x =
        // -3, -1.5 and 0. Crates 0.6 wide then stand 0.9 apart.
        x += 1.5f;
        SceneObject* crate = Box("Crate", spot + Vector3(0, 0.6f, 0), {0.6f, 1.2f, 0.6f});
        crate->AddComponent<Rigidbody>()->isKinematic = true;
        Physics::SyncTransforms();
        // The floor here must be fit to stand on, or the refusals below would prove nothing about
        // the crate.
        ASSERT_TRUE(legs.CanStand(spot + Vector3(0, 0, 1.2f))) << c.name << ": the floor beside the crate";

        legs.BeginThinking();
        EXPECT_FALSE(legs.CanStand(spot)) << c.name << ": before";
        EXPECT_FALSE(legs.CanStand(spot)) << c.name << ": asked again while thinking";
        legs.EndThinking();

        c.change(*crate);
        Physics::SyncTransforms();
        // The test steps no frame, so the crate is still at the spot. The answer has to turn
        // because of what its collider is now, not because it moved away.
        EXPECT_TRUE(legs.CanStand(spot)) << c.name << ": asked outside a thinking";
        legs.BeginThinking();
        EXPECT_TRUE(legs.CanStand(spot)) << c.name << ": in the next thinking";
        legs.EndThinking();
    }
}

TEST_F(BotKitchenScene, SteeringFollowsTheWayFromWhereThePlayerStandsToItsOwnGoal) {
    const SteerAfter cases[] = {
        {"nothing measured", [](BotNavigator&, const Vector3&, const Vector3&, Transform&) {}},
        {"the goal measured", [](BotNavigator& legs, const Vector3& goal, const Vector3&, Transform&) { legs.PathLength(goal); }},
        {"another place measured last",
         [](BotNavigator& legs, const Vector3& goal, const Vector3& other, Transform&) {
             legs.PathLength(goal);
             legs.PathLength(other);
         }},
        {"the goal measured before the player moved",
         [](BotNavigator& legs, const Vector3& goal, const Vector3&, Transform& body) {
             // The move falls between two thinkings, so a way kept from the first would start at
             // the old place.
             legs.PathLength(goal);
             legs.EndThinking();
             body.SetPosition({-3, 1, -3});
             Physics::SyncTransforms();
             legs.BeginThinking();
         }},
    };
    // Behind the assembly counter: the way goes round one of its ends.
    const Vector3 goal(0, 0, 2.6f), other(0, 0, -3);
    BotNavigator& legs = Bot::Get().legs();
    Transform& body = player->transform();
    for (const SteerAfter& c : cases) {
        body.SetPosition({0, 1, 0});
        Physics::SyncTransforms();
        legs.Reset();
        legs.BeginThinking();
        c.before(legs, goal, other, body);
        ASSERT_EQ(legs.Steer(Bot::Get().hands(), goal, 0.1f), BotNavigator::Result::Walking) << c.name;
        const std::vector<Vector3> way = legs.plannedPath();
        legs.EndThinking();
        Bot::Get().hands().Stop();

        // Having measured nothing before, this navigator gives the reference length from wherever
        // the case left the player. From the middle the straight line is 2.6, so only a way longer
        // than 2.7 counts as going round the counter.
        BotNavigator fresh;
        const float expected = fresh.PathLength(goal);
        ASSERT_GT(expected, Vector3::Distance(BotNavigator::Feet(), goal) + 0.1f) << c.name << ": a way round the counter";
        ASSERT_FALSE(way.empty()) << c.name;
        EXPECT_NEAR(WayLength(BotNavigator::Feet(), way), expected, 1e-4f) << c.name;
        EXPECT_NEAR(way.back().x, goal.x, 1e-4f) << c.name;
        EXPECT_NEAR(way.back().z, goal.z, 1e-4f) << c.name;
    }
}
