/*
 * Runs one crowded scene twice from the same seed and frame time and requires the final positions
 * to match bit for bit. A run resets the world, seeds the generator, builds the scene, drives it
 * for four seconds, copies the positions out and resets again. A third run with another seed must
 * differ, which shows that the comparison can fail at all.
 */
#include <cstring>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"
#include "tests/support/CaseName.h"

namespace {

// A pile of boxes, balls and cylinders thrown onto a counter, a pusher and a walking player.
std::vector<Vector3> RunScene(int seed, double frame) {
    // Both the world and the random generator are put back before anything is built, since
    // leftovers from an earlier run would change the outcome.
    World::Get().Reset();
    Random::InitState(seed);
    SceneObject* floor = World::Get().CreateObject("Floor");
    floor->transform().SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
    SceneObject* counter = World::Get().CreateObject("Counter");
    counter->transform().SetPosition(Vector3(0, 0.45f, 0));
    counter->AddComponent<BoxCollider>()->size = Vector3(3, 0.9f, 1);
    std::vector<Vector3> cylinder;
    std::vector<uint32_t> cylinderIdx;
    CylinderMesh(0.05f, 0.12f, 12, cylinder, cylinderIdx);
    std::vector<Transform*> things;
    for (int i = 0; i < 40; ++i) {
        SceneObject* o = World::Get().CreateObject("Thing");
        // C++ leaves the order in which these arguments are evaluated open, so the draws may land
        // on different axes in another build. Positions are therefore compared between runs of one
        // program, not with stored numbers.
        o->transform().SetPosition(Vector3(Random::Range(-1.4f, 1.4f), Random::Range(1.0f, 2.5f), Random::Range(-0.4f, 0.4f)));
        o->transform().SetRotation(Quaternion::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0));
        // Shapes take turns, so the 40 things are 14 boxes, 13 balls and 13 convex cylinders.
        switch (i % 3) {
        case 0: o->AddComponent<BoxCollider>()->size = Vector3(0.1f, 0.08f, 0.15f); break;
        case 1: o->AddComponent<SphereCollider>()->radius = 0.05f; break;
        default: {
            auto* m = o->AddComponent<MeshCollider>();
            m->SetMesh(cylinder, cylinderIdx);
            m->convex = true;
        }
        }
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 0.2f;
        rb->AddTorque(Vector3(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)), ForceMode::Impulse);
        things.push_back(&o->transform());
    }
    SceneObject* pusher = World::Get().CreateObject("Pusher");
    pusher->transform().SetPosition(Vector3(-2, 1.0f, 0));
    pusher->AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.2f, 1);
    auto* pushBody = pusher->AddComponent<Rigidbody>();
    pushBody->isKinematic = true;
    SceneObject* player = World::Get().CreateObject("Player");
    player->transform().SetPosition(Vector3(0, 1.1f, -3));
    auto* cc = player->AddComponent<CharacterController>();
    things.push_back(&player->transform());
    float fall = 0;
    for (double t = 0; t < 4; t += frame) {
        // The pusher's underside is at 1.0 - 0.1 = 0.9, level with the counter's top, so it sweeps
        // along the surface at 1 unit per second from x = -2 towards 2.
        pushBody->MovePosition(Vector3(-2 + float(t), 1.0f, 0));
        // A downward speed kept by the test itself. It is not cleared on landing, so it grows to
        // about -39 by the end. Move gets a displacement, hence the product with the frame time.
        fall -= 9.81f * float(frame);
        cc->Move(Vector3(std::sin(float(t)) * 2, fall, 1) * float(frame));
        World::Get().Step(frame);
    }
    // Copied before the Reset below, because the list holds pointers to transforms of objects in
    // the world.
    std::vector<Vector3> out;
    for (Transform* t : things) out.push_back(t->position());
    World::Get().Reset();
    return out;
}

bool Same(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    // Compares bytes, so there is no tolerance and even 0.0 and -0.0 count as different. The sizes
    // are checked first, because memcmp reads a.size() elements from both.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0;
}

class DeterminismTest : public PhysicsTest, public ::testing::WithParamInterface<double> {};

}  // namespace

TEST_P(DeterminismTest, SameSeedAndFrameTimeGiveTheSamePositions) {
    auto first = RunScene(7, GetParam());
    auto second = RunScene(7, GetParam());
    EXPECT_TRUE(Same(first, second));
    auto other = RunScene(8, GetParam());
    EXPECT_FALSE(Same(first, other)) << "a different seed makes a different pile";
}

// Neither frame time is a multiple of the fixture's 0.02 step: 1/60 is shorter, and 1/20 is two
// and a half of them. Adding 0.5 before the cut to int keeps a quotient just under 60 from being
// named 59.
INSTANTIATE_TEST_SUITE_P(Frames, DeterminismTest, ::testing::Values(1.0 / 60, 1.0 / 20),
    [](const auto& info) { return CaseName(info.index, std::to_string(int(1 / info.param + 0.5)) + "fps"); });
