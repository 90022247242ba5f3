/*
 * Checks the questions one can ask of the physics world without running it on: rays, sphere casts,
 * overlaps and yes/no checks. Two fixtures lay out boxes at round distances, so expected hits
 * follow from simple sums of position and half size. Parameterised cases vary the layer mask,
 * trigger rule, length and shape. Other tests change colliders between two queries, to pin down
 * which changes show at once and which wait for a sync or a step.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace {

// Along +z from the origin at height 1: a trigger, a solid box, and one more box further on.
class RayScene : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        floor = Floor();
        // The boxes are unit cubes, so a ray from z = 0 meets their front faces at 2.5, 4.5 and
        // 7.5. The expected distances in the tests below come from these.
        trigger = Box("Volume", Vector3(0, 1, 3), Vector3::one);
        trigger->isTrigger = true;
        trigger->gameObject().SetLayer(6);
        near = Box("Near", Vector3(0, 1, 5), Vector3::one);
        near->gameObject().SetLayer(6);
        far = Box("Far", Vector3(0, 1, 8), Vector3::one);
        far->gameObject().SetLayer(8);
        Steps(1);
    }
    BoxCollider *floor = nullptr, *trigger = nullptr, *near = nullptr, *far = nullptr;
};

// One ray against the scene above. globalTriggers matters when q is UseGlobal, and distance is not
// read when expected is null.
struct RayCase {
    const char* name;
    int mask;
    QueryTriggerInteraction q;
    bool globalTriggers;
    float maxDistance;
    const char* expected;  // name of the object hit, or null
    float distance;
};

class RayMaskTest : public RayScene, public ::testing::WithParamInterface<RayCase> {};

}  // namespace

TEST_P(RayMaskTest, HitsTheFirstColliderTheMaskAndTriggerRuleAllow) {
    auto& c = GetParam();
    Physics::queriesHitTriggers = c.globalTriggers;
    RaycastHit hit;
    // The direction has length 2 on purpose: distances are still expected in world units, so 2.5
    // for the trigger and not half of it.
    bool any = Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 2), hit, c.maxDistance, c.mask, c.q);
    if (!c.expected) {
        EXPECT_FALSE(any);
        // A miss must also leave the hit empty, so callers can test the collider instead of the
        // return value.
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    ASSERT_TRUE(any);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    // These boxes have no body, so the hit's transform is the collider's own. A test further down
    // covers a collider that belongs to a body.
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
}

// Layer 6 holds the trigger and the near box, layer 8 the far one. So mask 1 << 8 gives Far at
// 7.5, while 1 << 0 leaves nothing along the ray. With triggers ignored the first face is at 4.5,
// which a length of 4 misses and 4.51 just reaches.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayMaskTest,
    ::testing::Values(RayCase{"AllLayersHitsTrigger", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, 100, "Volume", 2.5f},
                      RayCase{"IgnoreSkipsTrigger", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, 100, "Near", 4.5f},
                      RayCase{"GlobalOffSkipsTrigger", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, false, 100, "Near", 4.5f},
                      RayCase{"CollideOverridesGlobal", Physics::AllLayers, QueryTriggerInteraction::Collide, false, 100, "Volume", 2.5f},
                      RayCase{"MaskSkipsLayer6", 1 << 8, QueryTriggerInteraction::Collide, true, 100, "Far", 7.5f},
                      RayCase{"MaskWithNothingAhead", 1 << 0, QueryTriggerInteraction::Collide, true, 100, nullptr, 0},
                      RayCase{"TooShort", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, 4, nullptr, 0},
                      RayCase{"JustLongEnough", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, 4.51f, "Near", 4.5f},
                      RayCase{"DefaultLayersSkipIgnoreRaycast", Physics::DefaultRaycastLayers & ~(1 << 6),
                              QueryTriggerInteraction::Ignore, true, 100, "Far", 7.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// No step or sync runs between the changes and the queries. In the second query both Volume and
// Near are triggers and left out, so Far is the first solid box.
TEST_F(RayScene, LayerChangesAreSeenAtOnce) {
    near->gameObject().SetLayer(9);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3::forward, hit, 100, 1 << 9, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, near);
    near->isTrigger = true;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, far) << "a collider made a trigger is left out at once";
}

TEST_F(RayScene, RayStartingInsideAColliderDoesNotHitIt) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 3), Vector3::forward, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
}

// The trigger is listed too, because no trigger rule is passed and the default setting lets
// queries hit them.
TEST_F(RayScene, RaycastAllListsEveryHitNearestFirst) {
    auto hits = Physics::RaycastAll(Vector3(0, 1, 0), Vector3::forward, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, near);
    EXPECT_EQ(hits[2].collider, far);
}

TEST_F(RayScene, CollidersDisabledOrAddedShowAtTheNextQuery) {
    near->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, far);
    // Its front face is at 1.5 - 0.1 = 1.4, ahead of the trigger, so it must win although it was
    // added after the last step.
    auto* wall = Box("Wall", Vector3(0, 1, 1.5f), Vector3(2, 2, 0.2f));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3::forward, hit, 100));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 1.4f, 1e-4f);
}

// The name is both the test's suffix and the key that picks the shape to build. A name without a
// matching branch builds no collider, and the ray then fails the assertion.
struct ShapeRay {
    const char* name;
    float distance;
};

class ShapeRayTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeRay> {};

TEST_P(ShapeRayTest, RayMeetsTheSurfaceOfEachShape) {
    std::string n = GetParam().name;
    SceneObject* o = Object("Target", Vector3(0, 0, 5));
    if (n == "sphere") o->AddComponent<SphereCollider>()->radius = 0.5f;
    if (n == "capsuleAlongZ") {
        auto* c = o->AddComponent<CapsuleCollider>();
        // Direction 2 lays the capsule along z. Its height of 2 includes the round ends, so it
        // reaches 1 towards the ray and is met at 4.0, whatever the radius.
        c->direction = 2;
        c->height = 2;
        c->radius = 0.25f;
    }
    if (n == "boxTurned45") {
        // Turned by 45 degrees, the unit box points an edge at the ray, half a diagonal or 0.7071
        // from its centre.
        o->transform().SetRotation(Quaternion::Euler(0, 45, 0));
        o->AddComponent<BoxCollider>();
    }
    if (n == "scaledBoxWithCentre") {
        o->transform().SetLocalScale(Vector3(1, 1, 2));
        auto* b = o->AddComponent<BoxCollider>();
        // The scale applies to the offset as well as the size: the centre moves by 2 * -0.5 to z =
        // 4 and the half depth becomes 1, so the front face is at 3.0.
        b->center = Vector3(0, 0, -0.5f);
    }
    if (n == "mesh") o->AddComponent<MeshCollider>()->SetBox(Vector3::one);
    if (n == "convexMesh") {
        auto* m = o->AddComponent<MeshCollider>();
        m->SetBox(Vector3::one);
        // Switched on after the mesh is set, so the collider has to take up the flag for triangles
        // it already holds.
        m->convex = true;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, GetParam().distance, 3e-3f);
    if (n != "boxTurned45") {  // that one is met on an edge
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRayTest,
                         ::testing::Values(ShapeRay{"sphere", 4.5f}, ShapeRay{"capsuleAlongZ", 4.0f},
                                           ShapeRay{"boxTurned45", 5 - 0.70710678f}, ShapeRay{"scaledBoxWithCentre", 3.0f},
                                           ShapeRay{"mesh", 4.5f}, ShapeRay{"convexMesh", 4.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BoxTurned45AnswersWithItsFaceNormal) {
    SceneObject* o = Object("Target", Vector3(0, 0, 5));
    o->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    o->AddComponent<BoxCollider>();
    RaycastHit hit;
    // Starting 0.2 to the side avoids the edge that a central ray would meet, so the answer is the
    // clear normal of one face, split evenly between x and z.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 0, 0), Vector3::forward, hit));
    EXPECT_NEAR(std::fabs(hit.normal.x), 0.70710678f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -0.70710678f, 1e-3f);
}

// The winding decides the front: for these corners the cross product of the first two edges points
// up. A ray from above therefore hits, and the same line taken from below passes through.
TEST_F(PhysicsTest, MeshIsHitFromItsFrontOnly) {
    SceneObject* o = Object("Sheet", Vector3(0, 0, 0));
    // One triangle facing up.
    o->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3::down, hit));
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, -1, 0), Vector3::up, hit));
}

TEST_F(PhysicsTest, HitOnABodysChildNamesTheBody) {
    SceneObject* cup = Object("Cup", Vector3(0, 0, 5));
    auto* rb = cup->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // Placed at z = 4 in world space although its parent is at 5, so the front face is at 4 - 0.1
    // = 3.9. The cup has no collider of its own; the hit names the handle as collider and the cup
    // as body and transform.
    auto* handle = Box("Handle", Vector3(0, 0, 4), Vector3(0.2f, 0.2f, 0.2f), &cup->transform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, handle);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.transform(), &cup->transform());
    EXPECT_NEAR(hit.distance, 3.9f, 1e-4f);
}

TEST_F(PhysicsTest, SphereCastFindsWhatARayWouldMiss) {
    auto* pole = Object("Pole", Vector3(0.3f, 0, 5))->AddComponent<SphereCollider>();
    pole->radius = 0.1f;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.25f, Vector3::forward, hit, 10));
    EXPECT_EQ(hit.collider, pole);
    // Touches when the centres are 0.35 apart: 0.3 across, so sqrt(0.35² - 0.3²) short of 5.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.35f * 0.35f - 0.3f * 0.3f), 0.01f);
}

namespace {

// Five crates in a row along x, on layers 0 and 6 by turns, every other one a trigger.
class OverlapScene : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            crates.push_back(Box("Crate" + std::to_string(i), Vector3(float(i), 0, 0), Vector3(0.5f, 0.5f, 0.5f)));
            // Crates 1 and 3 go on layer 6, and crate 3 alone is a trigger. A layer 6 query that
            // ignores triggers is thus left with crate 1.
            crates.back()->gameObject().SetLayer(i % 2 ? 6 : 0);
            crates.back()->isTrigger = i == 3;
        }
        Steps(1);
    }
    // Keeps the order of the results, so comparing with a List checks the order as well as the
    // contents.
    std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().name);
        return out;
    }
    std::vector<BoxCollider*> crates;
};

using List = std::vector<std::string>;

}  // namespace

// Seen from x = 2, the nearest faces of crates 1 and 3 are 0.75 away and those of crates 0 and 4
// are 1.75 away. A radius of 1.3 therefore takes in three crates and 0.7 just one. Raised to y =
// 2, the sphere is 1.75 above the crates' tops and finds none.
TEST_F(OverlapScene, SphereFindsWhatItTouchesInEnableOrder) {
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(2, 0, 0), 1.3f)), (List{"Crate1", "Crate2", "Crate3"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(2, 0, 0), 0.7f)), (List{"Crate2"})) << "0.7 falls 0.05 short of the next";
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(2, 0, 0), 1.3f, 1 << 6)), (List{"Crate1", "Crate3"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(2, 0, 0), 1.3f, 1 << 6, QueryTriggerInteraction::Ignore)), (List{"Crate1"}));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(2, 2, 0), 1.3f).empty());
    // Re-enabled last, listed last.
    crates[1]->SetEnabled(false);
    crates[1]->SetEnabled(true);
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(2, 0, 0), 1.3f)), (List{"Crate2", "Crate3", "Crate1"}));
}

TEST_F(OverlapScene, BoxHonoursItsRotation) {
    // A thin box across the gap between crates 0 and 1 touches neither; turned 90° it reaches both.
    Vector3 half(0.05f, 0.1f, 0.6f);
    // The gap runs from x = 0.25 to 0.75 and the unturned box fills 0.45 to 0.55. Turned about y,
    // its 0.6 half length lies along x and spans -0.1 to 1.1.
    EXPECT_TRUE(Physics::OverlapBox(Vector3(0.5f, 0, 0), half).empty());
    EXPECT_EQ(Names(Physics::OverlapBox(Vector3(0.5f, 0, 0), half, Quaternion::Euler(0, 90, 0))), (List{"Crate0", "Crate1"}));
    EXPECT_TRUE(Physics::CheckBox(Vector3(0.5f, 0, 0), half, Quaternion::Euler(0, 90, 0)));
    // The sphere's lowest point is at 0.7, well over the crates' tops at 0.25.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0.5f, 1, 0), 0.3f));
}

TEST_F(OverlapScene, QueriesSeeCodeMovesAfterASyncOrAStep) {
    crates[0]->transform().SetPosition(Vector3(0, 5, 0));
    // Setting a transform does not move the collider for queries yet, so the crate is still found
    // at its old place until the sync below.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, 0), 0.3f)), (List{"Crate0"})) << "not taken in yet";
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 0), 0.3f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 5, 0), 0.3f)), (List{"Crate0"}));
    // With this on, the query itself takes in pending moves, so the next check needs no explicit
    // sync.
    Physics::autoSyncTransforms = true;
    crates[0]->transform().SetPosition(Vector3(0, 9, 0));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 9, 0), 0.3f)), (List{"Crate0"}));
}

// The sphere covers x from 0.7 to 1.3 and the left box ends at -0.75, so one hit is right. The
// result is the child's collider, not the body, which is reached through attachedRigidbody.
TEST_F(PhysicsTest, OverlapFindsEachColliderOfACompoundBody) {
    SceneObject* tray = Object("Tray", Vector3::zero);
    tray->AddComponent<Rigidbody>()->isKinematic = true;
    Box("Left", Vector3(-1, 0, 0), Vector3(0.5f, 0.5f, 0.5f), &tray->transform());
    Box("Right", Vector3(1, 0, 0), Vector3(0.5f, 0.5f, 0.5f), &tray->transform());
    auto hits = Physics::OverlapSphere(Vector3(1, 0, 0), 0.3f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject().name, "Right");
    EXPECT_EQ(hits[0]->attachedRigidbody(), tray->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, SphereAgainstATurnedBoxFollowsItsRoundedEdges) {
    // Half extents 0.5 x 0.3 x 1.0 with a 0.04 margin: the box is a core 0.04 smaller on each side
    // with its edges and corners rounded by the margin, and a sphere touches it when its centre
    // comes within radius + margin of the core.
    BoxCollider* box = Box("Crate", Vector3(3, 1, -2), Vector3(1, 0.6f, 2));
    const Quaternion turn = Quaternion::Euler(20, 30, 0);
    box->transform().SetRotation(turn);
    // The box was turned after its collider was added and no step runs in this test, so the new
    // pose has to be handed over before the queries.
    Physics::SyncTransforms();
    const float r = 0.3f, m = 0.04f;
    const Vector3 core(0.46f, 0.26f, 0.96f);
    // Unit directions straight out of an edge and a corner. Going r + m along them from the core
    // gives the exact touching distance there; the cases below step slightly to either side of it.
    const Vector3 edge = Vector3(1, 1, 0).normalized(), corner = Vector3(1, 1, 1).normalized();
    struct Case {
        const char* name;
        Vector3 local;
        bool touches;
    };
    // Centres are given in the box's own frame. The rounded corner case lies 0.35 from the core,
    // beyond r + m = 0.34, yet only about 0.28 from the sharp corner at (0.5, 0.3, 1.0), so a box
    // without rounding would wrongly count as touched. The pair at 0.0004 holds the flat faces to
    // their full size.
    const Case cases[] = {
        {"in the middle", Vector3::zero, true},
        {"just inside a face", Vector3(0.5f + r - 0.02f, 0, 0), true},
        {"just off a face", Vector3(0.5f + r + 0.02f, 0, 0), false},
        {"a hair inside a face", Vector3(0.5f + r - 0.0004f, 0, 0), true},
        {"a hair off a face", Vector3(0.5f + r + 0.0004f, 0, 0), false},
        {"under the bottom face", Vector3(0.1f, -(0.3f + r - 0.01f), 0.5f), true},
        {"into an edge", Vector3(core.x, core.y, 0) + edge * (r + m - 0.02f), true},
        {"off an edge", Vector3(core.x, core.y, 0) + edge * (r + m + 0.02f), false},
        {"into a corner", core + corner * (r + m - 0.01f), true},
        // Within reach of the sharp corner, but not of the rounded one.
        {"past the rounded corner", core + corner * (r + m + 0.01f), false},
        {"far away", Vector3(3, 0, 0), false},
    };
    for (const Case& c : cases) {
        // Turns the local offset with the box and then adds its position, so the table stays valid
        // for any rotation.
        Vector3 at = Vector3(3, 1, -2) + turn * c.local;
        // The list and the yes/no query must agree on each case, as a caller may use either.
        EXPECT_EQ(!Physics::OverlapSphere(at, r).empty(), c.touches) << c.name;
        EXPECT_EQ(Physics::CheckSphere(at, r), c.touches) << c.name;
    }
}
