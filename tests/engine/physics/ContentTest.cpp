/*
 * Loads a scene from JSON text and checks it in two passes: first that the written values arrived
 * in the component fields, then, after three simulated seconds, that the components act on them.
 * Objects are found by name in the world's active scene, which is also the one the fixture's
 * stepping moves.
 */
#include "PhysicsFixture.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneText.h"

namespace {

// What a designer writes: a floor, a crate with a body, a frozen shelf item, a trigger, a player.
const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "Crate", "position": [0, 2, 0], "layer": 6, "components": [
     {"type": "BoxCollider", "size": [0.4, 0.4, 0.4], "center": [0, 0.2, 0]},
     {"type": "Rigidbody", "mass": 2.5, "drag": 0.1, "interpolation": "Interpolate", "collisionDetectionMode": "Continuous"}]},
  {"name": "Jar", "position": [2, 1, 0], "components": [
     {"type": "CapsuleCollider", "radius": 0.1, "height": 0.3, "direction": 2},
     {"type": "Rigidbody", "useGravity": false, "constraints": "FreezeAll"}]},
  {"name": "Grill", "position": [0, 0.5, 0], "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]},
  {"name": "Player", "position": [-3, 1.1, 0], "components": [
     {"type": "CharacterController", "radius": 0.4, "height": 1.8, "stepOffset": 0.25, "slopeLimit": 50, "skinWidth": 0.05}]},
  {"name": "Basket", "position": [4, 0, 0], "components": [{"type": "MeshCollider", "convex": true}]}
]})";

}  // namespace

TEST_F(PhysicsTest, ComponentsArePlacedFromContent) {
    // Asserted, because the lines below dereference what Find returns.
    ASSERT_TRUE(OpenSceneText("scenes/Test.json", kScene, "Test", 1));
    Scene& s = World::Get().activeScene();
    auto* crate = s.Find("Crate")->GetComponent<Rigidbody>();
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->mass, 2.5f);
    EXPECT_EQ(crate->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(crate->collisionDetectionMode, CollisionDetectionMode::Continuous);
    auto* jar = s.Find("Jar")->GetComponent<Rigidbody>();
    EXPECT_EQ(jar->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(s.Find("Jar")->GetComponent<CapsuleCollider>()->direction, 2);
    auto* cc = s.Find("Player")->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->stepOffset, 0.25f);
    EXPECT_FLOAT_EQ(cc->skinWidth, 0.05f);
    EXPECT_TRUE(s.Find("Basket")->GetComponent<MeshCollider>()->convex);
    // Attached before the first step, while the crate at y = 2 is still above the sphere, whose
    // top is at 0.5 + 1 = 1.5. The floor reaches into the sphere as well, yet a single enter is
    // expected.
    auto* log = s.Find("Grill")->AddComponent<ContactLog>();

    Seconds(3);
    EXPECT_NEAR(crate->transform().position().y, 0, 0.01f) << "its box is centred 0.2 above its origin";
    EXPECT_FLOAT_EQ(jar->transform().position().y, 1);
    EXPECT_EQ(log->Count("enter"), 1);
    RaycastHit hit;
    // The mask matches the crate's "layer": 6, so the trigger sphere that the ray crosses on its
    // way down cannot be the answer.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, hit, 10, 1 << 6));
    EXPECT_EQ(hit.rigidbody(), crate);
}
