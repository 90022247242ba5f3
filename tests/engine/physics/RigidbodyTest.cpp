/*
 * Drives rigid bodies through the engine's public interface and checks the poses, velocities and
 * sleep state that come out. A typical test builds a scene with the fixture's helpers, changes a
 * body, runs physics with Steps or Seconds, and then reads the result, so a change takes part in
 * the simulation only once a step follows it. Expected values are worked out from a fixed step of
 * 0.02 s and gravity of 9.81. Parameterised suites run one test body over shapes, force modes,
 * explosions and things done to a sleeping body.
 */
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "tests/support/CaseName.h"

namespace {

struct DropCase {
    // Serves twice: MakeShape picks the collider by it, and it becomes the test's name, so it must
    // hold only characters that gtest accepts there.
    const char* name;
    float restHeight;  // of the object's origin above the floor
};

class DropTest : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

// Adds the collider for a kind to the object and returns it for Body to use. Whatever is not box,
// sphere or capsule ends up as the cylinder mesh, so a new kind needs a branch of its own above
// that.
Collider* MakeShape(SceneObject* o, const std::string& kind) {
    if (kind == "box") {
        auto* c = o->AddComponent<BoxCollider>();
        c->size = Vector3(0.2f, 0.2f, 0.2f);
        return c;
    }
    if (kind == "sphere") {
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = 0.1f;
        return c;
    }
    if (kind == "capsule") {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.1f;
        c->height = 0.5f;
        // Lays the capsule on its side, which is why it is expected to rest at its radius of 0.1
        // and not at half its height, 0.25.
        c->direction = 0;
        return c;
    }
    auto* c = o->AddComponent<MeshCollider>();
    std::vector<Vector3> v;
    std::vector<uint32_t> idx;
    CylinderMesh(0.1f, 0.2f, 16, v, idx);
    c->SetMesh(v, idx);
    c->convex = true;
    return c;
}

}  // namespace

TEST_P(DropTest, DroppedBodyComesToRestOnTheFloor) {
    Floor();
    // Placed off the origin by different amounts in x and z, so that sideways drift on landing
    // shows up on either axis. A fall of about 0.9 takes roughly 0.43 s, which leaves more than
    // four of the five seconds for the body to settle and fall asleep.
    SceneObject* o = Object("Item", Vector3(0.3f, 1.0f, -0.2f));
    Rigidbody* rb = Body(MakeShape(o, GetParam().name), 0.2f);
    Seconds(5);
    EXPECT_NEAR(o->transform().position().y, GetParam().restHeight, 0.01f);
    EXPECT_NEAR(o->transform().position().x, 0.3f, 0.02f);
    EXPECT_NEAR(o->transform().position().z, -0.2f, 0.02f);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    EXPECT_TRUE(rb->IsSleeping());
}

// The rest height is the distance from the origin to the lowest point: half of 0.2 for the box,
// the radius for the sphere and the lying capsule. The hull is expected a touch higher, at 0.102,
// though the test's tolerance of 0.01 is wider than that difference.
INSTANTIATE_TEST_SUITE_P(Shapes, DropTest,
                         ::testing::Values(DropCase{"box", 0.1f}, DropCase{"sphere", 0.1f}, DropCase{"capsule", 0.1f},
                                           DropCase{"cylinder", 0.102f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The free body is the control: it shows that gravity acted during the same second in which the
// other three held exactly still. They stand 3 apart with a size of 1, so none can disturb
// another.
TEST_F(PhysicsTest, GravityOffKinematicAndFrozenBodiesStayPut) {
    auto* free = Body(Box("Free", Vector3(0, 5, 0), Vector3::one));
    auto* floating = Body(Box("NoGravity", Vector3(3, 5, 0), Vector3::one));
    floating->useGravity = false;
    auto* kinematic = Body(Box("Kinematic", Vector3(6, 5, 0), Vector3::one));
    kinematic->isKinematic = true;
    auto* frozen = Body(Box("Frozen", Vector3(9, 5, 0), Vector3::one));
    frozen->constraints = RigidbodyConstraints::FreezeAll;
    Seconds(1);
    // The formula gives 5 - 4.905 = 0.095. Stepping adds up to a slightly different distance: 50
    // steps that update velocity before position fall about 5.003, hence the wide tolerance. The
    // scene has no floor, which would stop a box of this size at 0.5.
    EXPECT_NEAR(free->transform().position().y, 5 - 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 5);
    EXPECT_FLOAT_EQ(kinematic->transform().position().y, 5);
    EXPECT_FLOAT_EQ(frozen->transform().position().y, 5);

    // Switched at run time: they start to fall from where they are.
    floating->useGravity = true;
    kinematic->isKinematic = false;
    frozen->constraints = RigidbodyConstraints::None;
    Seconds(0.5f);
    // Half a second of falling from rest covers 0.5 * 9.81 * 0.25, about 1.23, so each should be
    // near 3.77. A body that had secretly gathered speed while it was held would be far lower.
    for (Rigidbody* rb : {floating, kinematic, frozen})
        EXPECT_NEAR(rb->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.15f) << rb->gameObject().name;
}

TEST_F(PhysicsTest, ConstraintsLockWorldAxes) {
    auto* slide = Body(Box("Slide", Vector3(0, 5, 0), Vector3::one));
    slide->useGravity = false;
    // The push and the twist below both have a part that these flags must swallow: the 3 along y
    // and the whole turn about y. Only the 2 along x may survive, which gives a distance of 2
    // after one second.
    slide->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    slide->AddForce(Vector3(2, 3, 0), ForceMode::VelocityChange);
    slide->AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
    Seconds(1);
    EXPECT_NEAR(slide->transform().position().x, 2, 0.01f);
    EXPECT_FLOAT_EQ(slide->transform().position().y, 5);
    EXPECT_TRUE(slide->transform().rotation() == Quaternion::identity());

    auto* spin = Body(Box("Spin", Vector3(5, 5, 0), Vector3::one));
    spin->useGravity = false;
    // Leaves y as the one free axis. The torque is equal on all three axes, so a lock applied to
    // the wrong axis shows at once in the angular velocity.
    spin->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    spin->AddTorque(Vector3(3, 3, 3), ForceMode::VelocityChange);
    Steps(1);
    Vector3 w = spin->angularVelocity();
    EXPECT_FLOAT_EQ(w.x, 0);
    EXPECT_FLOAT_EQ(w.z, 0);
    EXPECT_NEAR(w.y, 3, 0.01f);
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 4 units on a body of mass 2
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OneStepChangesVelocityByTheMode) {
    auto* rb = Body(Box("B", Vector3(0, 5, 0), Vector3::one), 2);
    rb->useGravity = false;
    rb->AddForce(Vector3(4, 0, 0), GetParam().mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    // No force is added for this step, so the speed must stay as it was. If the first force were
    // kept, the Force case would go from 0.04 to 0.08.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f) << "a force lasts one step";
}

// Looks the name up by the enum's numeric value, so it relies on the four modes having the values
// 0 to 3 in the order of this table.
std::string ModeName(ForceMode m) {
    const char* const names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
    return names[int(m)];
}

// Force divides by mass and multiplies by the step: 4 / 2 * 0.02 = 0.04. Acceleration leaves out
// the mass, giving 0.08, Impulse leaves out the step, giving 2, and VelocityChange leaves out
// both, giving 4.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 4.0f / 2 * 0.02f}, ForceCase{ForceMode::Acceleration, 4 * 0.02f},
                                           ForceCase{ForceMode::Impulse, 4.0f / 2}, ForceCase{ForceMode::VelocityChange, 4}),
    [](const auto& info) { return CaseName(info.index, ModeName(info.param.mode)); });

struct ExplosionCase {
    const char* name;
    Vector3 bodyAt;
    // Zero means no limit and no falloff: the full force arrives at any distance, as the case at
    // 100 units checks.
    float radius;
    // How far the blast's origin is lowered before the direction is taken, which tilts the push
    // upwards.
    float upwards;
    Vector3 expected;  // velocity after the impulse, force 10 on mass 1
};

class ExplosionTest : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, PushesAwayFromTheCentre) {
    auto& c = GetParam();
    auto* s = Object("Ball", c.bodyAt)->AddComponent<SphereCollider>();
    auto* rb = Body(s);
    rb->useGravity = false;
    rb->angularDrag = 0;
    Steps(1);
    rb->AddExplosionForce(10, Vector3::zero, c.radius, c.upwards, ForceMode::Impulse);
    Steps(1);
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
}

// With radius 4 and the body 2 away, the force falls to 1 - 2/4 of 10, which is 5. With an upward
// modifier of 2 the blast acts from (0, -2, 0), so the direction to (2, 0, 0) is the diagonal and
// each axis gets 10 * 0.7071. The total stays 10: the modifier turns the push and does not add to
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionTest,
    ::testing::Values(ExplosionCase{"RadiusZeroFullForce", Vector3(2, 0, 0), 0, 0, Vector3(10, 0, 0)},
                      ExplosionCase{"RadiusZeroFarAway", Vector3(0, 0, 100), 0, 0, Vector3(0, 0, 10)},
                      ExplosionCase{"HalfWayOutFallsOffLinearly", Vector3(2, 0, 0), 4, 0, Vector3(5, 0, 0)},
                      ExplosionCase{"OutsideTheRadius", Vector3(2, 0, 0), 1, 0, Vector3(0, 0, 0)},
                      ExplosionCase{"UpwardModifierLifts", Vector3(2, 0, 0), 0, 2, Vector3(7.0710678f, 7.0710678f, 0)},
                      ExplosionCase{"FromBelow", Vector3(0, 3, 0), 0, 0, Vector3(0, 10, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DragTakesItsShareOfVelocityEachStep) {
    auto* rb = Body(Box("B", Vector3(0, 5, 0), Vector3::one));
    rb->useGravity = false;
    rb->drag = 2;
    rb->SetVelocity(Vector3(10, 0, 0));
    Steps(1);
    // Pins the linear rule: 10 * (1 - 0.04) = 9.6. Exponential decay would give about 9.608, which
    // is outside the tolerance of 0.001.
    EXPECT_NEAR(rb->velocity().x, 10 * (1 - 2 * 0.02f), 1e-3f);
}

TEST_F(PhysicsTest, MassChangedAtRunTimeWeighsImpulses) {
    auto* rb = Body(Box("B", Vector3(0, 5, 0), Vector3::one), 1);
    rb->useGravity = false;
    Steps(1);
    // Set after a step has already run with mass 1, so the new value has to reach a body in use.
    // The impulse then gives 0.02 / 0.01 = 2, whereas the old mass would give only 0.02.
    rb->mass = 0.01f;
    rb->AddForce(Vector3(0.02f, 0, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 2, 1e-3f);
}

TEST_F(PhysicsTest, SleepAndWakeUp) {
    Floor();
    // Starts at its rest height, half of its size above the floor, so the three seconds are spent
    // on falling asleep and not on landing.
    auto* rb = Body(Box("B", Vector3(0, 0.5f, 0), Vector3::one));
    Seconds(3);
    ASSERT_TRUE(rb->IsSleeping());
    // Waking shows at once, without a step in between, and so does Sleep further down.
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange);
    Steps(2);
    // At 5 up, less gravity, two steps lift the box by about 0.19, from 0.5 to 0.69.
    EXPECT_GT(rb->transform().position().y, 0.6f);
    // Put to sleep in mid-air while still rising. It must stay asleep through the next step, with
    // its speed gone, although nothing holds it up.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    Steps(1);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_FLOAT_EQ(rb->velocity().magnitude(), 0);
}

TEST_F(PhysicsTest, KinematicMovePositionPushesBodiesInTheWay) {
    Floor();
    auto* pusher = Body(Box("Pusher", Vector3(-2, 0.5f, 0), Vector3::one));
    pusher->isKinematic = true;
    auto* box = Body(Box("Box", Vector3(0, 0.25f, 0), Vector3(0.5f, 0.5f, 0.5f)));
    // Moves the pusher from x = -2 to 0 in steps of 0.02, so at 1 unit per second. The target is
    // set before each step and must be reached within that same step, since a kinematic body is
    // not slowed by what it meets.
    for (int i = 0; i < 100; ++i) {
        pusher->MovePosition(Vector3(-2 + 0.02f * float(i + 1), 0.5f, 0));
        Steps(1);
        EXPECT_NEAR(pusher->transform().position().x, -2 + 0.02f * float(i + 1), 1e-4f);
    }
    EXPECT_GT(box->transform().position().x, 0.2f);
    // Half widths of 0.5 and 0.25 put touching centres 0.75 apart; the limit of 0.7 allows a
    // little overlap. The sign matters too: a box the pusher had passed through would be behind
    // it.
    EXPECT_GT(box->transform().position().x - pusher->transform().position().x, 0.7f) << "not pushed through";
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsTheBody) {
    auto* rb = Body(Box("B", Vector3(0, 5, 0), Vector3::one));
    rb->useGravity = false;
    rb->SetVelocity(Vector3(1, 0, 0));
    Steps(5);
    // Written to the transform and not to the body, so the next step has to take the new pose over
    // before it moves on. From x = 10 at speed 1, one step of 0.02 then ends at 10.02.
    rb->transform().SetPosition(Vector3(10, 2, 0));
    Steps(1);
    EXPECT_NEAR(rb->position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 2, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4f) << "keeps moving as before";
}

// Compares two poses of one falling body: the transform's, which is what is shown, and the body's
// own, which is the simulated one. While it falls, the shown pose may be level with the simulated
// one or above it, but not below, and it must not go back up.
TEST_F(PhysicsTest, InterpolatedBodyShowsABlendBetweenSteps) {
    auto* rb = Body(Box("B", Vector3(0, 50, 0), Vector3::one));
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    float last = 1e9f;
    int between = 0;
    for (int i = 0; i < 60; ++i) {
        // A frame of 1/60 s is shorter than the 0.02 s physics step, so frames and steps do not
        // line up and some frames bring no step. Those are the frames where blending has work to
        // do.
        World::Get().Step(1.0 / 60);
        float shown = rb->transform().position().y;
        EXPECT_LE(shown, last);
        EXPECT_GE(shown, rb->position().y - 1e-4f) << "shows a pose that lags the simulation";
        if (shown > rb->position().y + 1e-4f) ++between;
        last = shown;
    }
    EXPECT_GT(between, 30);

    // Two frames last about 0.033 s, longer than one physics step, so at least one step is sure to
    // run after the switch and bring the transform level with the body.
    rb->interpolation = RigidbodyInterpolation::None;
    World::Get().Step(1.0 / 60);
    World::Get().Step(1.0 / 60);
    EXPECT_FLOAT_EQ(rb->transform().position().y, rb->position().y);
}

TEST_F(PhysicsTest, CompoundBodyRestsOnAllItsColliders) {
    Floor();
    SceneObject* root = Object("Table", Vector3(0, 2, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    // The position is in world space even with a parent given: y = 2 puts the leg level with the
    // table's origin. Each leg is 0.6 tall, hence the expected rest height of 0.3.
    Box("LegA", Vector3(-0.5f, 2, 0), Vector3(0.1f, 0.6f, 1.0f), &root->transform());
    Box("LegB", Vector3(0.5f, 2, 0), Vector3(0.1f, 0.6f, 1.0f), &root->transform());
    Seconds(4);
    EXPECT_NEAR(root->transform().position().y, 0.3f, 0.01f);
    // A leg only 0.1 wide could not hold the table level by itself, so a tilt below half a degree
    // means that both legs carry it.
    EXPECT_NEAR(Mathf::DeltaAngle(root->transform().eulerAngles().z, 0), 0, 0.5f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 0.01f);
}

TEST_F(PhysicsTest, BodiesThatDoNotTouchSleepEachOnItsOwn) {
    Floor();
    auto* restless = Body(Box("Restless", Vector3(0, 0.05f, 0), Vector3(0.1f, 0.1f, 0.1f)), 0.2f);
    // Centres 0.15 apart with a width of 0.1 leave a gap of 0.05. Being that near a body that is
    // kept awake must not keep this one awake, as only touching bodies may do so.
    auto* quiet = Body(Box("Quiet", Vector3(0.15f, 0.05f, 0), Vector3(0.1f, 0.1f, 0.1f)), 0.2f);
    for (int i = 0; i < 200; ++i) {
        // Nudged back and forth on the spot, a hand's width from its neighbour.
        restless->SetVelocity(Vector3(0, 0, i % 20 < 10 ? 0.3f : -0.3f));
        Steps(1);
    }
    EXPECT_FALSE(restless->IsSleeping());
    EXPECT_TRUE(quiet->IsSleeping());
}

namespace {

// Something done to a box asleep on the floor, and where the box must be a little later.
struct SleeperCase {
    const char* name;
    std::function<void(Rigidbody&, Collider& floor)> act;
    // Physics steps run between act and reached; at 50 steps a falling box has had one second.
    int steps;
    std::function<bool(const Rigidbody&)> reached;
};

class SleeperTest : public PhysicsTest, public ::testing::WithParamInterface<SleeperCase> {};

// The body a ray straight down at `x` meets first (null for none or a static collider).
const Rigidbody* HitFromAbove(float x) {
    RaycastHit hit;
    if (!Physics::Raycast(Vector3(x, 3, 0), Vector3::down, hit)) return nullptr;
    return hit.collider->attachedRigidbody();
}

}  // namespace

// Lets a box fall asleep, hands it and the floor to the case's act, runs the case's steps and then
// asks reached. The sleep check before act matters: on a body still awake, the cases would pass
// without showing anything about sleepers.
TEST_P(SleeperTest, WhatIsDoneToASleepingBodyReachesIt) {
    auto* floor = Floor();
    auto* rb = Body(Box("B", Vector3(0, 0.5f, 0), Vector3::one));
    Seconds(3);
    ASSERT_TRUE(rb->IsSleeping());
    GetParam().act(*rb, *floor);
    Steps(GetParam().steps);
    Vector3 p = rb->transform().position();
    EXPECT_TRUE(GetParam().reached(*rb)) << "at " << p.x << ", " << p.y << ", " << p.z;
}

// The names are sentences, which gtest does not accept as test names, so CaseName builds one from
// the index and the text. The last case leaves the body itself alone: losing its support has to be
// enough to wake it.
INSTANTIATE_TEST_SUITE_P(
    Sleepers, SleeperTest,
    ::testing::Values(
        SleeperCase{"a push lifts it",
                    [](Rigidbody& rb, Collider&) { rb.AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange); }, 2,
                    [](const Rigidbody& rb) { return rb.transform().position().y > 0.6f; }},
        SleeperCase{"a twist turns it",
                    [](Rigidbody& rb, Collider&) { rb.AddTorque(Vector3(0, 3, 0), ForceMode::VelocityChange); }, 5,
                    [](const Rigidbody& rb) { return std::fabs(Mathf::DeltaAngle(rb.transform().eulerAngles().y, 0)) > 5; }},
        SleeperCase{"MovePosition places it", [](Rigidbody& rb, Collider&) { rb.MovePosition(Vector3(3, 0.5f, 0)); }, 1,
                    [](const Rigidbody& rb) { return std::fabs(rb.position().x - 3) < 0.01f; }},
        SleeperCase{"MovePosition and Sleep in one step leave it asleep where a ray finds it",
                    [](Rigidbody& rb, Collider&) {
                        // The move is still waiting for a step when Sleep is called, and neither
                        // may cancel the other. Rays check both ends: one at x = 3 must find the
                        // box, and one at x = 0 must no longer find it in its old place.
                        rb.MovePosition(Vector3(3, 0.5f, 0));
                        rb.Sleep();
                    },
                    2, [](const Rigidbody& rb) { return rb.IsSleeping() && HitFromAbove(3) == &rb && HitFromAbove(0) != &rb; }},
        SleeperCase{"placed by its transform and put to sleep, a ray finds it there",
                    [](Rigidbody& rb, Collider&) {
                        // The same demand as for MovePosition, but through the transform, so a
                        // body that sleeps must still take over a pose written from outside.
                        rb.transform().SetPosition(Vector3(-3, 0.5f, 0));
                        rb.Sleep();
                    },
                    2, [](const Rigidbody& rb) { return rb.IsSleeping() && HitFromAbove(-3) == &rb && HitFromAbove(0) != &rb; }},
        SleeperCase{"a new parent keeping its local pose carries it",
                    [](Rigidbody& rb, Collider&) {
                        SceneObject* shelf = World::Get().CreateObject("Shelf");
                        shelf->transform().SetPosition(Vector3(5, 2, 0));
                        // Passing false keeps the local pose, so the box's (0, 0.5, 0) now counts
                        // from the shelf and lands at about (5, 2.5, 0) in the world. One step of
                        // falling leaves it well above 2.
                        rb.transform().SetParent(&shelf->transform(), false);
                    },
                    1, [](const Rigidbody& rb) { return std::fabs(rb.position().x - 5) < 1e-3f && rb.position().y > 2; }},
        SleeperCase{"a layer that ignores the floor lets it fall once woken",
                    [](Rigidbody& rb, Collider&) {
                        rb.gameObject().SetLayer(8);
                        Physics::IgnoreLayerCollision(8, 0);
                        rb.WakeUp();
                    },
                    50, [](const Rigidbody& rb) { return rb.transform().position().y < -1; }},
        SleeperCase{"the floor taken away lets it fall",
                    [](Rigidbody&, Collider& floor) { floor.transform().SetPosition(Vector3(0, -0.5f, 40)); }, 50,
                    [](const Rigidbody& rb) { return rb.transform().position().y < -1; }}),
    [](const auto& info) { return CaseName(info.index, info.param.name); });
