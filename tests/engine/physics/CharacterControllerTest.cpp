/*
 * Moves a character controller through small collider scenes and checks where it ends up, how fast
 * it moves and which contacts it reports. Each test builds the scene, creates the player, usually
 * lets it settle for a moment, and then walks it frame by frame. Frame() steps the world and calls
 * Move() with a fall speed that keeps growing on the ground, so every grounded check also shows
 * that the floor absorbs that push. Parameterized suites repeat the walk over wall angles, step
 * heights, frame rates and slopes.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "tests/support/CaseName.h"

namespace {

// Gap the controller keeps to surfaces. With a half height of 1 the centre rests at 1.08 above the
// floor.
constexpr float kSkin = 0.08f;

// A player capsule (radius 0.5, height 2) moved the way the game's player moves it: the horizontal
// velocity is set each frame and the vertical one keeps gaining gravity, even on the ground.
class ControllerTest : public PhysicsTest {
protected:
    // Remembers the controller for Frame(), Walk() and pos(), which dereference cc, so this has to
    // be called before them.
    CharacterController* Player(const Vector3& at) {
        SceneObject* o = Object("Player", at);
        cc = o->AddComponent<CharacterController>();
        return cc;
    }
    // One frame of `dt` with a horizontal velocity; returns the flags of the move.
    CollisionFlags Frame(const Vector3& horizontal, double dt) {
        // Not reset on landing: after one second on the ground it is about -9.81 m/s, and the move
        // asks to go that much further down.
        fall -= 9.81f * float(dt);
        World::Get().Step(dt);
        return cc->Move(Vector3(horizontal.x, fall, horizontal.z) * float(dt));
    }
    void Walk(const Vector3& horizontal, float seconds, double dt = 1.0 / 60) {
        // Rounds to whole frames, so a quotient just under a whole number does not lose a frame.
        int n = int(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) Frame(horizontal, dt);
    }
    Vector3 pos() const { return cc->transform().position(); }

    CharacterController* cc = nullptr;
    float fall = 0;
};

}  // namespace

TEST_F(ControllerTest, StandsOnTheFloorAndWalksExactly) {
    Floor();
    // Starts 0.42 above the resting height, so the first second includes a short drop and a
    // landing.
    Player(Vector3(0, 1.5f, 0));
    Walk(Vector3::zero, 1);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(pos().y, 1 + kSkin, 0.005f) << "stands a skin width above the floor";
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
    EXPECT_FLOAT_EQ(cc->velocity().magnitude(), 0) << "standing still reads as still, not as a jitter";
    Vector3 start = pos();
    for (int i = 0; i < 60; ++i) {
        Frame(Vector3(3, 0, 1), 1.0 / 60);
        ASSERT_TRUE(cc->isGrounded()) << "frame " << i;
    }
    // 60 frames at 3 m/s make 3 m, so contact with the floor must not slow the walk.
    EXPECT_NEAR(pos().x - start.x, 3, 0.01f);
    EXPECT_NEAR(pos().z - start.z, 1, 0.01f);
    EXPECT_NEAR(pos().y, start.y, 0.002f);
    EXPECT_NEAR(cc->velocity().x, 3, 0.01f);
    EXPECT_NEAR(cc->velocity().y, 0, 0.01f) << "the floor took the fall";
}

struct WallCase {
    float angle;        // between the walking direction and the wall, degrees
};

class WallTest : public ControllerTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, SlidesAlongAWallWithoutGoingIn) {
    Floor(30);
    float a = GetParam().angle;
    // A long wall crossing the path 3 m ahead; it makes `a` degrees with the +z walk.
    SceneObject* wall = Object("Wall", Vector3(0, 1, 3));
    wall->transform().SetRotation(Quaternion::Euler(0, a, 0));
    wall->AddComponent<BoxCollider>()->size = Vector3(0.2f, 2, 40);
    // The box is thin along its local x, so its right axis is the wall's normal; the flip below
    // turns it towards the player, who starts on the -z side.
    Vector3 normal = wall->transform().right();
    if (normal.z > 0) normal = -normal;
    Player(Vector3(0, 1 + kSkin, 0));
    Walk(Vector3::zero, 0.1f);
    for (int i = 0; i < 180; ++i) {
        Frame(Vector3(0, 0, 4), 1.0 / 60);
        // Distance from the wall's middle plane less half its thickness. The capsule's centre has
        // to stay a radius and a skin away, 0.58, with 0.01 of slack.
        float gap = Vector3::Dot(pos() - wall->transform().position(), normal) - 0.1f;
        ASSERT_GE(gap, 0.5f + kSkin - 0.01f) << "frame " << i;
    }
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->isGrounded());
    // The share of the walk parallel to the wall: about 3.86 m/s at 15 degrees but only 1.37 at
    // 70.
    float along = 4 * std::cos(a * Mathf::Deg2Rad);
    Vector3 v = cc->velocity();
    EXPECT_NEAR(Vector3(v.x, 0, v.z).magnitude(), along, 0.05f * along + 0.02f) << "keeps the part of the walk along the wall";
    EXPECT_NEAR(Vector3::Dot(v, normal), 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Angles, WallTest, ::testing::Values(WallCase{15}, WallCase{45}, WallCase{70}),
    [](const auto& info) { return CaseName(info.index, std::to_string(int(info.param.angle)) + "deg"); });

TEST_F(ControllerTest, WalksAlongACounterEdgeWithoutSticking) {
    Floor();
    // The near side is at x = 0.6, so the centre can reach 0.6 - 0.5 - 0.08 = 0.02 at most.
    Box("Counter", Vector3(1.1f, 0.45f, 0), Vector3(1, 0.9f, 6));
    Player(Vector3(0, 1 + kSkin, -2));
    Walk(Vector3::zero, 0.1f);
    float minX = pos().x, maxX = pos().x;
    for (int i = 0; i < 60; ++i) {
        Frame(Vector3(0.3f, 0, 3), 1.0 / 60);  // pressing lightly into the counter while walking along it
        minX = std::min(minX, pos().x);
        maxX = std::max(maxX, pos().x);
    }
    // The light sideways press must not cost any forward speed: 3 m/s for one second is the full 3
    // m.
    EXPECT_NEAR(pos().z, -2 + 3, 0.02f);
    EXPECT_LE(maxX, 0.6f - 0.5f - kSkin + 0.01f);
    EXPECT_GT(minX, -0.01f);
}

struct StepCase {
    float height;
    bool climbs;
};

class StepTest : public ControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, ClimbsStepsUpToTheStepOffset) {
    Floor();
    float h = GetParam().height;
    // The front of the step is at z = 2 and its top at h. The 3 m walk ends on top if it climbs;
    // otherwise the centre stops before z = 1.5.
    Box("Step", Vector3(0, h / 2, 3), Vector3(4, h, 2));
    Player(Vector3(0, 1 + kSkin, 0));
    Walk(Vector3::zero, 0.1f);
    Walk(Vector3(0, 0, 2), 1.5f);
    if (GetParam().climbs) {
        EXPECT_NEAR(pos().y, h + 1 + kSkin, 0.01f);
        EXPECT_GT(pos().z, 2.5f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        EXPECT_NEAR(pos().y, 1 + kSkin, 0.01f);
        EXPECT_LT(pos().z, 2 - 0.5f);
    }
}

// The heights bracket the step offset: 0.28 is still climbed, 0.45 acts as a wall.
INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.2f, true}, StepCase{0.28f, true}, StepCase{0.45f, false}),
    [](const auto& info) { return CaseName(info.index, std::to_string(int(info.param.height * 100)) + "cm"); });

TEST_F(ControllerTest, FallsOffALedge) {
    Box("High", Vector3(-4, -0.5f, 0), Vector3(12, 1, 10));  // ends at x = 2
    Box("Low", Vector3(0, -3.5f, 0), Vector3(40, 1, 40));
    Player(Vector3(0, 1 + kSkin, 0));
    Walk(Vector3::zero, 0.2f);
    ASSERT_TRUE(cc->isGrounded());
    bool airborne = false;
    float lastY = pos().y;
    for (int i = 0; i < 120; ++i) {
        Frame(Vector3(3, 0, 0), 1.0 / 60);
        // Looks only at frames where the whole capsule has cleared the edge, radius and a margin
        // included, and is still over 5 cm above its landing height. Closer to either end, contact
        // would be legitimate.
        if (pos().x > 2 + 0.5f + 0.1f && pos().y > -3 + 1 + kSkin + 0.05f) {
            EXPECT_FALSE(cc->isGrounded()) << "past the edge, frame " << i;
            airborne = airborne || !cc->isGrounded();
        }
        if (!cc->isGrounded()) {
            // While airborne the player may only sink; a rise would mean the ledge pushed it up.
            EXPECT_LE(pos().y, lastY + 1e-4f);
        }
        lastY = pos().y;
    }
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(pos().y, -3 + 1 + kSkin, 0.01f) << "landed on the floor below";
}

struct RateCase {
    int fps;
};

class FrameRateTest : public ControllerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateTest, NeverFallsThroughTheFloor) {
    // A thin floor of tiles with seams between them, and a wall across the way.
    for (int x = -4; x < 4; ++x)
        for (int z = -7; z < 1; ++z) Box("Tile", Vector3(float(x) * 2 + 1, -0.025f, float(z) * 2 + 1), Vector3(2, 0.05f, 2));
    Box("Wall", Vector3(3, 1, -6), Vector3(4, 2, 0.2f));
    Player(Vector3(0, 3, 0));
    double dt = 1.0 / GetParam().fps;
    // Twenty simulated seconds at either rate, so the fall speed ends equally high in both.
    int frames = GetParam().fps * 20;
    for (int i = 0; i < frames; ++i) {
        // Round and round a circle of radius 6 that passes x = 0, z = 0.
        float t = float(i) * float(dt);
        // The free path circles (0, -6), so it spans x from -6 to 6 and z from -12 to 0, inside
        // the tiles' -8 to 8 and -14 to 2.
        Frame(Vector3(std::cos(t), 0, -std::sin(t)) * 6.0f, dt);
        // By the end the fall is about 196 m/s, or 9.8 m per frame at 20 fps, against tiles 0.05
        // thick. Testing only the end position of a move would miss them.
        ASSERT_GE(pos().y, 1 + kSkin - 0.01f) << "frame " << i << " after falling at " << -fall << " m/s";
    }
    EXPECT_LT(fall, -190.0f) << "the fall speed grew without limit, as the player's does";
    EXPECT_TRUE(cc->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest, ::testing::Values(RateCase{60}, RateCase{20}),
    [](const auto& info) { return CaseName(info.index, std::to_string(int(info.param.fps)) + "fps"); });

struct SlopeCase {
    float degrees;
    bool climbs;
};

class SlopeTest : public ControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, WalksUpSlopesUpToTheLimit) {
    Floor();
    float a = GetParam().degrees;
    // A ramp rising along +z from z = 2.
    SceneObject* ramp = Object("Ramp", Vector3(0, 0, 2));
    // The negative pitch lifts the ramp's +z end.
    ramp->transform().SetRotation(Quaternion::Euler(-a, 0, 0));
    auto* box = ramp->AddComponent<BoxCollider>();
    box->size = Vector3(4, 0.2f, 8);
    // Puts the top face through the pivot, so the ramp starts at floor level at z = 2 whatever its
    // angle.
    box->center = Vector3(0, -0.1f, 4);
    Player(Vector3(0, 1 + kSkin, 0));
    Walk(Vector3::zero, 0.1f);
    Walk(Vector3(0, 0, 3), 2.0f);
    if (GetParam().climbs) {
        // The walk covers 6 m, about 4 of them past the foot of the ramp, enough to gain over 1 m
        // even at 20 degrees.
        EXPECT_GT(pos().y, 1 + kSkin + 1.0f);
    } else {
        // Leaves room for a small gain at the foot of the ramp, but not for a climb.
        EXPECT_LT(pos().y, 1 + kSkin + 0.35f);
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, SlopeTest, ::testing::Values(SlopeCase{20, true}, SlopeCase{40, true}, SlopeCase{60, false}),
    [](const auto& info) { return CaseName(info.index, std::to_string(int(info.param.degrees)) + "deg"); });

TEST_F(ControllerTest, DisabledControllerIsPlacedByItsTransform) {
    Floor();
    Player(Vector3(0, 1 + kSkin, 0));
    Walk(Vector3::zero, 0.2f);
    cc->SetEnabled(false);
    // A disabled controller ignores the move and reports no contact.
    EXPECT_EQ(cc->Move(Vector3(5, 0, 0)), CollisionFlags::None);
    EXPECT_NEAR(pos().x, 0, 1e-5f);
    cc->transform().SetPosition(Vector3(7, 1 + kSkin, -3));
    cc->SetEnabled(true);
    Frame(Vector3(1, 0, 0), 1.0 / 60);
    // One frame at 1 m/s from x = 7: the move starts at the place set while disabled, not at the
    // old one.
    EXPECT_NEAR(pos().x, 7 + 1.0f / 60, 1e-3f);
    EXPECT_NEAR(pos().z, -3, 1e-3f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(ControllerTest, BumpsItsHeadOnTheCeiling) {
    Floor();
    Box("Ceiling", Vector3(0, 2.6f, 0), Vector3(4, 0.2f, 4));
    Player(Vector3(0, 1 + kSkin, 0));
    CollisionFlags f = cc->Move(Vector3(0, 1, 0));
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    // The ceiling's underside is at 2.5, so the centre stops at 1.42, after 0.34 of the 1 m asked
    // for.
    EXPECT_NEAR(pos().y, 2.5f - 1 - kSkin, 0.01f);
}

TEST_F(ControllerTest, IsPushedOutOfWhatMovesIntoIt) {
    Floor();
    Player(Vector3(0, 1 + kSkin, 0));
    Walk(Vector3::zero, 0.2f);
    auto* door = Box("Door", Vector3(2, 1, 0), Vector3(0.2f, 2, 2));
    Steps(1);
    door->transform().SetPosition(Vector3(0.5f, 1, 0));  // swings into the player
    Steps(1);
    // No horizontal velocity is given, so any sideways shift comes from the door.
    Frame(Vector3::zero, 1.0 / 60);
    // The door's near face is at x = 0.4, so the capsule's centre has to be at about -0.1 or
    // further left.
    EXPECT_LE(pos().x, 0.5f - 0.1f - 0.5f + 0.01f);
}

TEST_F(ControllerTest, BodiesBumpIntoThePlayer) {
    Floor();
    Player(Vector3(0, 1 + kSkin, 0));
    auto* ball = Object("Ball", Vector3(0, 1, -3))->AddComponent<SphereCollider>();
    ball->radius = 0.1f;
    auto* rb = Body(ball, 0.1f);
    // Without gravity the ball flies level at the player's middle; unstopped, it would reach z = 2
    // within the second.
    rb->useGravity = false;
    rb->SetVelocity(Vector3(0, 0, 5));
    auto* log = ball->gameObject().AddComponent<ContactLog>();
    Seconds(1);
    ASSERT_EQ(log->collisions.size(), 1u);
    // The ball's contact names the controller itself as the other collider.
    EXPECT_EQ(log->collisions.front().collider, cc);
    EXPECT_LT(ball->transform().position().z, -0.5f);
}
