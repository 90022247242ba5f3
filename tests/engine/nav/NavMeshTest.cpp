/*
 * Bakes navigation meshes from box colliders and checks the paths and the agents that walk them.
 * Each test starts with a floor and a wall that has one open end, and adds agents or obstacles as
 * needed. Baking reads the scene at that moment, so colliders have to be in place first, and
 * agents move only as the world steps. The last tests cover a bake begun in advance, which a path
 * request may use only if the scene and the settings still match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

namespace {

// A 12 by 12 floor with a wall across the middle that leaves a gap at one end.
class NavMeshTest : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        Box("Floor", {0, -0.5f, 0}, {12, 1, 12});
        // The wall runs from x = -6 to x = 4 on a floor that ends at x = 6, leaving a gap 2 wide.
        // The floor's top is at y = 0.
        Box("Wall", {-1, 0.75f, 0}, {10, 1.5f, 0.3f});
    }
    // Static so that the captureless lambdas in the table of changes can call it too.
    static SceneObject* Box(const std::string& name, Vector3 at, Vector3 size) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    NavMeshAgent* Agent(Vector3 at) {
        SceneObject* o = World::Get().CreateObject("Agent");
        o->transform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    static void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame, so 1.5 s gives 90 steps even if the product
        // lands just below.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) World::Get().Step(1.0 / 60);
    }
};

TEST_F(NavMeshTest, AnAgentWalksAroundTheWallAndStopsOnItsGoal) {
    std::string error;
    ASSERT_TRUE(NavMesh::Bake(&error)) << error;
    NavMeshAgent* agent = Agent({-3, 0, -3});
    const Vector3 goal(-3, 0, 3);
    ASSERT_TRUE(agent->SetDestination(goal));
    // The way round the free end of the wall, at x = 4.
    ASSERT_GE(agent->pathCorners().size(), 2u);
    // The straight line is 6 long, but the way by (4, 0) is about 7.6 each side, 15.2 in all, so a
    // value above 14 rules out a path through the wall.
    EXPECT_GT(agent->remainingDistance(), 14.0f);

    float farthestX = -10;
    for (int i = 0; i < 60 * 12; ++i) {
        World::Get().Step(1.0 / 60);
        Vector3 p = agent->transform().position();
        farthestX = std::max(farthestX, p.x);
        // Checked each frame, so a burst of speed at a corner would be caught as well; 0.01 allows
        // for rounding.
        ASSERT_LT(agent->velocity().magnitude(), agent->speed + 0.01f);
    }
    EXPECT_GT(farthestX, 4.0f) << "it went round the wall, not through it";
    EXPECT_LT(Vector3::Distance(agent->transform().position(), goal), 0.05f);
    // Arrival drops the path, and the distance and velocity then read exactly zero.
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0);
    EXPECT_EQ(agent->velocity(), Vector3::zero);
}

TEST_F(NavMeshTest, AnAgentTurnsTowardsItsMotionAtItsAngularSpeed) {
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshAgent* agent = Agent({2, 0, 3});
    agent->angularSpeed = 90;
    agent->SetDestination({5, 0, 3});
    World::Get().Step(1.0 / 60);
    World::Get().Step(1.0 / 60);
    // Heading along +x is a yaw of 90 degrees; after two frames it has turned 3 degrees.
    EXPECT_NEAR(agent->transform().eulerAngles().y, 3, 0.2f);
    // This allows 135 degrees of turning with only 87 left, so the agent has to stop at 90 and not
    // swing past it.
    Seconds(1.5f);
    EXPECT_NEAR(agent->transform().eulerAngles().y, 90, 0.5f);
}

TEST_F(NavMeshTest, StoppingDistanceWarpAndAGoalOffTheMesh) {
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshAgent* agent = Agent({2, 0, 3});
    agent->stoppingDistance = 0.8f;
    agent->SetDestination({5, 0, 3});
    Seconds(4);
    // The goal at x = 5 less the stopping distance of 0.8 gives 4.2.
    EXPECT_NEAR(agent->transform().position().x, 4.2f, 0.05f);

    // The target floats 0.3 above the floor; the warp puts the agent down on the mesh and clears
    // its path.
    EXPECT_TRUE(agent->Warp({-4, 0.3f, -4}));
    EXPECT_NEAR(agent->transform().position().x, -4, 0.01f);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.1f);
    EXPECT_FALSE(agent->hasPath());

    // Outside the floor: the agent walks to the nearest edge point, kept off the border by its radius.
    agent->stoppingDistance = 0;
    ASSERT_TRUE(agent->SetDestination({-4, 0, -7}));
    Seconds(6);
    EXPECT_NEAR(agent->transform().position().z, -6 + NavMesh::settings.agentRadius, 0.15f);
}

TEST_F(NavMeshTest, BodiesTriggersAndUnlistedLayersAreNotBaked) {
    // Each of the three boxes is left out for its own reason: a Rigidbody, even a kinematic one, a
    // trigger, or a layer missing from the mask.
    SceneObject* crate = Box("Crate", {3, 0.5f, 3}, {1, 1, 1});
    crate->AddComponent<Rigidbody>()->isKinematic = true;
    SceneObject* zone = Box("Zone", {3, 0.5f, -3}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    SceneObject* hidden = Box("Hidden", {-3, 0.5f, 3}, {1, 1, 1});
    hidden->SetLayer(9);
    // Clears bit 9 alone, so all other layers are still baked.
    NavMesh::settings.layerMask = ~(1 << 9);
    ASSERT_TRUE(NavMesh::Bake());
    for (Vector3 p : {Vector3(3, 0, 3), Vector3(3, 0, -3), Vector3(-3, 0, 3)}) {
        Vector3 hit;
        // The points lie under the box centres, 0.5 from the nearest side. A baked box would leave
        // a hole wider than the 0.1 search, so finding floor here shows that it was ignored.
        ASSERT_TRUE(NavMesh::SamplePosition(p, hit, 0.1f)) << p.x << " " << p.z;
        EXPECT_NEAR(hit.y, 0, 0.1f);
    }
    // With the scene emptied there is nothing to bake, and the failure has to explain itself.
    World::Get().Reset();
    std::string error;
    EXPECT_FALSE(NavMesh::Bake(&error));
    EXPECT_EQ(error, "no static colliders to walk on in the active scene");
}

TEST_F(NavMeshTest, AnAgentsOwnColliderLeavesNoHoleWhereItStands) {
    NavMeshAgent* guest = Agent({3, 0, 3});
    // This collider has no Rigidbody and is present at bake time, so it is skipped only because it
    // belongs to an agent.
    guest->gameObject().AddComponent<BoxCollider>()->size = {0.6f, 1.8f, 0.6f};
    ASSERT_TRUE(NavMesh::Bake());
    Vector3 hit;
    ASSERT_TRUE(NavMesh::SamplePosition({3, 0, 3}, hit, 0.05f));
    ASSERT_TRUE(guest->SetDestination({3, 0, -3}));
    // The path is ready as soon as SetDestination returns.
    EXPECT_FALSE(guest->pathPending());
    Seconds(4);
    EXPECT_LT(Vector3::Distance(guest->transform().position(), {3, 0, -3}), 0.05f);
}

// What can happen to the walkable scene between a bake begun ahead and the first path.
struct AheadCase {
    const char* name;
    std::function<void(SceneObject& wall)> change;
    // Whether the change gives a different path from the one before it; this keeps a case from
    // passing with a change that has no effect.
    bool movesThePath;
};

TEST_F(NavMeshTest, AMeshBakedAheadIsKeptOnlyWhileTheFloorIsAsItWasBegun) {
    const AheadCase cases[] = {
        {"nothing changes", [](SceneObject&) {}, false},
        {"the gap is closed", [](SceneObject&) { Box("Plug", {5, 0.75f, 0}, {2, 1.5f, 0.3f}); }, true},
        {"the wall moves over", [](SceneObject& w) { w.transform().SetPosition({1, 0.75f, 0}); }, true},
        {"the wall is switched off", [](SceneObject& w) { w.GetComponent<BoxCollider>()->SetEnabled(false); }, true},
        {"the agents get wider", [](SceneObject&) { NavMesh::settings.agentRadius = 0.9f; }, true},
    };
    const Vector3 from(-3, 0, -3), to(-3, 0, 3);
    for (const AheadCase& c : cases) {
        // Rebuilt for every case, settings included, because the cases alter the wall, the scene
        // and the shared agent radius.
        World::Get().Reset();
        NavMesh::Clear();
        NavMesh::settings = NavMeshBuildSettings{};
        Box("Floor", {0, -0.5f, 0}, {12, 1, 12});
        SceneObject* wall = Box("Wall", {-1, 0.75f, 0}, {10, 1.5f, 0.3f});
        // Paths for the original scene, for the mesh begun ahead, and for a full bake after the
        // change.
        std::vector<Vector3> before, kept, fresh;
        ASSERT_TRUE(NavMesh::Bake()) << c.name;
        ASSERT_TRUE(NavMesh::CalculatePath(from, to, before)) << c.name;
        NavMesh::Clear();

        NavMesh::BakeAhead();
        EXPECT_TRUE(NavMesh::bakingAhead()) << c.name;
        // Until a path is asked for, the scene reads as not baked, as without the bake ahead.
        EXPECT_FALSE(NavMesh::isBaked()) << c.name;
        c.change(*wall);
        // The first path request settles the bake ahead, by using it or baking again. Its result
        // is not asserted here, as the comparison with the fresh path below covers it.
        NavMesh::CalculatePath(from, to, kept);
        EXPECT_FALSE(NavMesh::bakingAhead()) << c.name;
        EXPECT_TRUE(NavMesh::isBaked()) << c.name;

        ASSERT_TRUE(NavMesh::Bake()) << c.name;
        NavMesh::CalculatePath(from, to, fresh);
        ASSERT_FALSE(fresh.empty()) << c.name;
        EXPECT_EQ(kept.size(), fresh.size()) << c.name;
        // Distances must be exactly zero: equal scenes and settings have to give identical
        // corners, whether the mesh was kept or rebuilt.
        for (size_t i = 0; i < std::min(kept.size(), fresh.size()); ++i)
            EXPECT_EQ(Vector3::Distance(kept[i], fresh[i]), 0.0f) << c.name << ": corner " << i;
        // The last corner shows a goal that became unreachable, the second one a turn that moved.
        // Index 1 relies on the way bending round the wall, which gives at least two corners.
        const bool moved = before.size() != fresh.size() || Vector3::Distance(before.back(), fresh.back()) > 0.01f ||
                           Vector3::Distance(before[1], fresh[1]) > 0.01f;
        EXPECT_EQ(moved, c.movesThePath) << c.name << ": the change " << (moved ? "moved" : "kept") << " the way";
    }
}

TEST_F(NavMeshTest, ABakeAheadIsDroppedByAnExplicitBakeAndByClear) {
    std::vector<Vector3> corners;
    NavMesh::BakeAhead();
    ASSERT_TRUE(NavMesh::bakingAhead());
    NavMesh::Clear();
    EXPECT_FALSE(NavMesh::bakingAhead());
    EXPECT_FALSE(NavMesh::isBaked());

    NavMesh::BakeAhead();
    // The plug covers x = 4 to 6, exactly the gap, and is added after the bake ahead began, so a
    // leftover mesh would still lead through.
    Box("Plug", {5, 0.75f, 0}, {2, 1.5f, 0.3f});
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_FALSE(NavMesh::bakingAhead());
    // The explicit bake saw the plug: the far side is out of reach.
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -3}, {-3, 0, 3}, corners));
    // An unreachable goal still yields a path, which ends on the near side of the wall.
    EXPECT_LT(corners.back().z, 0.0f);
}

}  // namespace
