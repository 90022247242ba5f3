/*
 * Checks scalar helpers and a few vector operations against hand-worked values. Much of it loops
 * over small tables whose rows hold the inputs followed by the expected result. Results that must
 * land exactly on a value are compared with EXPECT_EQ, while rounded ones get a tolerance.
 * SmoothDamp is run frame by frame instead, because its velocity has to be carried from one call
 * to the next.
 */
#include <cmath>

#include "MathAsserts.h"

namespace {

// Angles are in degrees, and `expected` is not wrapped into a single turn.
struct Blend {
    float start, finish, t, expected;
};

// The difference is wrapped to the shorter way before t scales it, then added to the unwrapped
// start. From 350 to 10 it is +20, so halfway is 360; from 0 to 190 it is -170, which gives -85.
TEST(Mathf, AngleLerpTakesTheShorterWayAndClampsT)
{
    const Blend cases[] = {
        {350, 10, 0.5f, 360},   {10, 350, 0.5f, 0},   {0, 90, 2.0f, 90},    {0, 90, -1.0f, 0},
        {0, 180, 0.5f, 90},     {0, 190, 0.5f, -85},  {720, 0, 0.5f, 720},  {-170, 170, 0.5f, -180},
        {90, -270, 0.5f, 90},   {0, 540, 0.25f, 45},  {45, 45, 0.7f, 45},   {-30, 30, 1.0f, 30},
    };
    for (const Blend& c : cases)
        EXPECT_NEAR(Mathf::AngleLerp(c.start, c.finish, c.t), c.expected, 1e-3f)
            << c.start << " -> " << c.finish << " at " << c.t;

    EXPECT_TRUE(Near(Mathf::AngleLerp(Vector3{350, 10, 0}, Vector3{10, 350, 180}, 0.5f), Vector3{360, 0, 90}));
    // With t held at 1 the result is start plus wrapped difference, 350 + 20 = 370 and 10 - 20 =
    // -10, not the finish angles as written.
    EXPECT_TRUE(Near(Mathf::AngleLerp(Vector3{350, 10, 0}, Vector3{10, 350, 180}, 3.0f), Vector3{370, -10, 180}));
}

TEST(Mathf, LerpAngleAndDeltaAngle)
{
    const Blend lerps[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 1.5f, 90}};
    for (const Blend& c : lerps) EXPECT_NEAR(Mathf::LerpAngle(c.start, c.finish, c.t), c.expected, 1e-3f);

    // Half a turn keeps its positive sign, while 181 comes back as -179.
    const float deltas[][3] = {{10, 350, -20}, {350, 10, 20}, {1080, 90, 90}, {0, 180, 180}, {0, 181, -179}};
    for (const auto& d : deltas) EXPECT_NEAR(Mathf::DeltaAngle(d[0], d[1]), d[2], 1e-3f) << d[0] << " -> " << d[1];
}

TEST(Mathf, RoundSendsHalvesToEven)
{
    // 8388609 is 2^23 + 1, where a float has no fraction bits left; adding 0.5 and flooring would
    // turn it into 8388610.
    const float cases[][2] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},  {-1.5f, -2},
                              {-2.5f, -2}, {2.4f, 2},   {2.6f, 3},   {-2.6f, -3}, {-2.4f, -2}, {7, 7},
                              {8388609.0f, 8388609.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Round(c[0]), c[1]) << c[0];
        EXPECT_EQ(Mathf::RoundToInt(c[0]), static_cast<int>(c[1])) << c[0];
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, MoveTowardsStopsAtTheTarget)
{
    const float cases[][4] = {{0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {0, -1, 5, -1}, {5, 5, 1, 5}};
    for (const auto& c : cases) EXPECT_EQ(Mathf::MoveTowards(c[0], c[1], c[2]), c[3]) << c[0] << " -> " << c[1];

    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // The remaining turn of 20 is less than the step, so the target comes back as 10 and not as
    // 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f, 1e-4f);

    // The distance is 5, so a step of 2 covers 0.4 of the way.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3{3, 4, 0}, 2), Vector3{1.2f, 1.6f, 0}));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3{3, 4, 0}, 5), (Vector3{3, 4, 0}));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3{3, 4, 0}, 50), (Vector3{3, 4, 0}));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2{0, 2}, 0.5f), (Vector2{0, 0.5f}));
}

TEST(Mathf, SmoothDampSettlesWithoutOvershootOrSpeeding)
{
    float value = 0, velocity = 0;
    Vector3 position, positionVelocity;
    const float dt = 1.0f / 60.0f, maxSpeed = 20.0f;
    // 240 frames of 1/60 s make 4 seconds, long enough to settle with a smoothing time of 0.3.
    for (int frame = 0; frame < 240; ++frame) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, maxSpeed, dt);
        position = Vector3::SmoothDamp(position, Vector3{0, 0, 10}, positionVelocity, 0.3f, maxSpeed, dt);
        ASSERT_LE(value, 10.0f) << "frame " << frame;
        ASSERT_LE(position.z, 10.0f) << "frame " << frame;
        ASSERT_LE(std::abs(velocity), maxSpeed * 1.01f) << "frame " << frame;
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);
    EXPECT_NEAR(position.z, 10.0f, 0.01f);

    float slowVelocity = 0;
    // At a top speed of 1, a single step of 0.5 s may cover no more than 0.5 of the 100.
    float slow = Mathf::SmoothDamp(0, 100, slowVelocity, 0.1f, 1.0f, 0.5f);
    EXPECT_LE(slow, 0.5f + 1e-4f);
}

TEST(Mathf, RangeHelpers)
{
    const float repeats[][3] = {{-1, 360, 359}, {370, 360, 10}, {720, 360, 0}, {2.5f, 1, 0.5f}};
    for (const auto& r : repeats) EXPECT_NEAR(Mathf::Repeat(r[0], r[1]), r[2], 1e-4f) << r[0];
    // The value climbs to the length and falls back, so 5 with length 2 is 1 into the second
    // period of 4.
    const float pingPongs[][3] = {{3, 2, 1}, {5, 2, 1}, {1, 2, 1}, {4, 2, 0}, {-1, 2, 1}};
    for (const auto& p : pingPongs) EXPECT_NEAR(Mathf::PingPong(p[0], p[1]), p[2], 1e-4f) << p[0];

    // An empty range has no width to divide by and yields 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 25), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(20, 10, 12.5f), 0.75f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // 3t^2 - 2t^3 at 0.25 is 0.1875 - 0.03125 = 0.15625, then scaled by 10.
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_GT(Mathf::Epsilon, 0.0f);
}

TEST(VectorOps, ProjectionReflectionAndClamping)
{
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3{1, -1, 0}, Vector3::up), Vector3{1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3{1, 2, 3}, Vector3::up * 5), Vector3{1, 0, 3}));
    EXPECT_TRUE(Near(Vector3::Project(Vector3{1, 2, 3}, Vector3::up * 5), Vector3{0, 2, 0}));
    EXPECT_EQ(Vector3::Project(Vector3{1, 2, 3}, Vector3::zero), Vector3::zero);
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3{3, 4, 0}, 1), Vector3{0.6f, 0.8f, 0}));
    EXPECT_EQ((Vector3::ClampMagnitude(Vector3{0.3f, 0.4f, 0}, 1)), (Vector3{0.3f, 0.4f, 0}));
    EXPECT_EQ((Vector3{1e-7f, 0, 0}.normalized()), Vector3::zero);
    EXPECT_TRUE(Near(Vector3::Lerp(Vector3::zero, Vector3::one, 3), Vector3::one));
    EXPECT_TRUE(Near(Vector3(Vector2{1, 2}, 3), Vector3{1, 2, 3}));
    EXPECT_EQ((Vector3{1, 2, 3}.xz()), (Vector2{1, 3}));
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-3f);

    Vector3 v{1, 2, 3};
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0f);
}

}  // namespace
