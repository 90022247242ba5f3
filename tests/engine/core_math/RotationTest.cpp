/*
 * Pins down the rotation conventions: which way positive angles turn, in what order Euler angles
 * combine, and how rotations are read back, blended and stepped. Vectors are compared with Near
 * and quaternions with SameRotation, which measures the angle between them, so the tests do not
 * depend on how a rotation is stored. Tables hold the input and the hand-worked result. Special
 * attention goes to inputs without a unique answer, such as opposite directions, straight up or
 * down, and zero vectors.
 */
#include <cmath>

#include "MathAsserts.h"

namespace {

// `euler` holds degrees as pitch, yaw and roll in x, y and z; rotating `input` by it must give
// `expected`.
struct EulerCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Hand-worked: yaw turns forward to right, pitch turns forward down, roll turns right up,
// and the mixed rows only come out right when roll applies first, then pitch, then yaw.
const EulerCase kEulerCases[] = {
    {{0, 90, 0}, Vector3::forward, Vector3::right},
    {{0, 90, 0}, Vector3::right, Vector3::back},
    {{90, 0, 0}, Vector3::forward, Vector3::down},
    {{90, 0, 0}, Vector3::up, Vector3::forward},
    {{0, 0, 90}, Vector3::right, Vector3::up},
    {{0, -90, 0}, Vector3::forward, Vector3::left},
    {{90, 90, 0}, Vector3::forward, Vector3::down},
    {{90, 0, 90}, Vector3::right, Vector3::forward},
    {{0, 90, 90}, Vector3::right, Vector3::up},
    {{90, 90, 90}, Vector3::up, Vector3::forward},
    {{0, 45, 0}, Vector3::forward, Vector3{std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
};

// To trace a mixed row, take {90, 90, 90} on up: roll turns up to left, pitch about the right axis
// leaves left alone, and yaw turns left to forward.
TEST(Rotation, EulerConventions)
{
    for (const EulerCase& c : kEulerCases)
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << "Euler" << c.euler << " * " << c.input;
}

TEST(Rotation, EulerMatchesAngleAxisProductAndHalfAngleComponents)
{
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    // A quaternion stores half the angle: for 90 degrees about y, both y and w are sin 45 = cos 45
    // = 0.7071.
    EXPECT_NEAR(yaw.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(yaw.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(yaw.x, 0.0f, 1e-6f);
    EXPECT_NEAR(yaw.z, 0.0f, 1e-6f);
    // The rightmost factor acts first, so this product spells out roll, then pitch, then yaw.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 35, -70), Quaternion::AngleAxis(35, Vector3::up) *
                                                                 Quaternion::AngleAxis(20, Vector3::right) *
                                                                 Quaternion::AngleAxis(-70, Vector3::forward)));
}

// `in` is given to Euler, and `out` is what eulerAngles should report for the same rotation, in
// degrees.
struct EulerReadBack {
    Vector3 in;
    Vector3 out;
};

// Pitch reads back within a quarter turn of level, so 100 is reported as 80 with yaw and roll both
// turned by 180. Negative angles gain a full turn, -10 becoming 350, and extra turns are dropped,
// 735 becoming 15.
TEST(Rotation, EulerAnglesReadBackInZeroTo360)
{
    const EulerReadBack cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 190, 270}, {45, 190, 270}},
        {{-80, 359, 1}, {280, 359, 1}},
        {{0, 720 + 15, -360}, {0, 15, 0}},
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const EulerReadBack& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // The range needs its own check, since the comparison on the circle below would accept -10
        // in place of 350.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.in;
            EXPECT_LT(e[i], 360.0f) << c.in;
        }
        // 0 and 360 are the same angle; compare on the circle.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 2e-3f) << c.in << " -> " << e;
    }
}

// Floats near 360 are about 0.00003 apart, so 360 - 0.00001 rounds to 360 itself. Adding a full
// turn to a tiny negative angle is therefore not enough to stay below the limit.
TEST(Rotation, EulerAnglesOfTinyNegativeAnglesStayBelow360)
{
    Vector3 e = Quaternion::Euler(-1e-5f, -1e-5f, -1e-5f).eulerAngles();
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
}

// At a pitch of 90 or -90, yaw and roll turn about the same line and many pairs describe one
// rotation. The angles read back may differ from the input, so the rebuilt rotation is compared
// instead.
TEST(Rotation, EulerAnglesAtStraightUpOrDownStillRebuildTheRotation)
{
    for (Vector3 in : {Vector3{90, 30, 20}, Vector3{-90, 30, 20}, Vector3{270, -45, 10}}) {
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.eulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << in << " -> " << e;
    }
}

TEST(Rotation, SetEulerMatchesEuler)
{
    Quaternion q;
    q.SetEuler({30, 60, 90});
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(30, 60, 90)));
}

// `forward` and `up` need be neither unit length nor at right angles to each other.
struct LookCase {
    Vector3 forward;
    Vector3 up;
    Quaternion expected;
};

// Forward wins over up: {0, 1, 1} is not perpendicular to forward, and its forward part has no
// effect. Looking straight down leaves up without a say in the roll, and the expected answer is a
// plain pitch of 90. A zero forward gives the identity.
TEST(Rotation, LookRotation)
{
    const LookCase cases[] = {
        {Vector3::forward, Vector3::up, Quaternion::identity()},
        {Vector3::right, Vector3::up, Quaternion::Euler(0, 90, 0)},
        {Vector3{1, 0, 1}, Vector3::up, Quaternion::Euler(0, 45, 0)},
        {Vector3::back, Vector3::up, Quaternion::Euler(0, 180, 0)},
        {Vector3{0, -1, 1}, Vector3::up, Quaternion::Euler(45, 0, 0)},
        {Vector3::forward, Vector3::right, Quaternion::Euler(0, 0, -90)},
        {Vector3::forward, Vector3{0, 1, 1}, Quaternion::identity()},
        {Vector3::down, Vector3::up, Quaternion::Euler(90, 0, 0)},
        {Vector3::zero, Vector3::up, Quaternion::identity()},
    };
    for (const LookCase& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(q, c.expected)) << "forward " << c.forward << " up " << c.up;
        // A zero vector has no direction that the rotated forward axis could be compared with.
        if (c.forward != Vector3::zero) {
            EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized()));
        }
    }
}

// Opposite vectors have a zero cross product and so no unique turning axis. Any perpendicular axis
// will do, which is why the test looks at where the vector lands and not at the quaternion.
// Lengths do not matter either, as the last pair shows.
TEST(Rotation, FromToRotationIncludingOpposites)
{
    const Vector3 pairs[][2] = {
        {Vector3::up, Vector3::forward},
        {Vector3::forward, Vector3::back},
        {Vector3::up, Vector3::down},
        {Vector3{1, 2, 3}, Vector3{-3, 0.5f, 2}},
    };
    for (const auto& p : pairs)
        EXPECT_TRUE(Near(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized())) << p[0] << p[1];
}

TEST(Rotation, InverseAngleAndAxis)
{
    Quaternion q = Quaternion::Euler(25, -80, 140);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), Vector3{1, 2, 3}));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 50, 0)), 40.0f, 1e-3f);
    // The short way across 0 counts: 350 and 10 are 20 degrees apart, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20.0f, 1e-3f);

    float degrees = 0;
    Vector3 axis;
    Quaternion::AngleAxis(60, Vector3{1, 1, 0}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 60.0f, 1e-3f);
    // The axis comes back with unit length, although {1, 1, 0} was passed in.
    EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.normalized()));
}

TEST(Rotation, EqualityTreatsNegatedQuaternionAsSameRotation)
{
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // One degree of difference must still count as unequal, which limits how loose the equality
    // may be.
    EXPECT_TRUE(q != Quaternion::Euler(10, 20, 31));
}

// A turn of 270 degrees is the same as -90 by the short way, so its half is -45. Values of t
// outside 0 to 1 are held at the ends.
TEST(Rotation, SlerpAndLerpTakeTheShortArc)
{
    struct Case {
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    const Case cases[] = {
        {Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f, Quaternion::Euler(0, 45, 0)},
        {Quaternion::identity(), Quaternion::AngleAxis(170, Vector3::up), 0.5f, Quaternion::AngleAxis(85, Vector3::up)},
        {Quaternion::identity(), Quaternion::AngleAxis(270, Vector3::up), 0.5f, Quaternion::AngleAxis(-45, Vector3::up)},
        {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f, Quaternion::identity()},
        {Quaternion::identity(), Quaternion::Euler(0, 90, 0), 2.0f, Quaternion::Euler(0, 90, 0)},
        {Quaternion::identity(), Quaternion::Euler(0, 90, 0), -1.0f, Quaternion::identity()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, c.t), c.expected)) << "slerp t=" << c.t;
        // The normalized lerp agrees with slerp exactly at the ends and the midpoint.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(c.a, c.b, c.t), c.expected)) << "lerp t=" << c.t;
    }
    // Without the clamp, t = 1.5 carries on past the end: 40 * 1.5 = 60.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity(), Quaternion::Euler(0, 40, 0), 1.5f),
                             Quaternion::Euler(0, 60, 0)));
}

TEST(Rotation, RotateTowardsStepsWithoutOvershooting)
{
    Quaternion target = Quaternion::Euler(0, 90, 0);
    Quaternion q = Quaternion::identity();
    // Angles left after each step of 30 from 90; the fourth step starts on the target and must
    // stay there.
    const float expectedAngles[] = {60, 30, 0, 0};
    for (float expected : expectedAngles) {
        q = Quaternion::RotateTowards(q, target, 30);
        EXPECT_NEAR(Quaternion::Angle(q, target), expected, 1e-2f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity(), target, 1000), target));
}

// The signed angle from forward to right about up is positive, which agrees with positive yaw.
TEST(Rotation, VectorAnglesFollowTheSameHandedness)
{
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(Vector3::up, Vector3{0, -1, 1}), 135.0f, 1e-3f);
    // A zero vector has no direction, and the angle is then 0, not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
}

TEST(Rotation, VectorSlerpAndRotateTowards)
{
    // Direction and length blend separately: halfway between the two directions, with a length
    // midway between 2 and 4.
    Vector3 half = Vector3::Slerp(Vector3::right * 2, Vector3::forward * 4, 0.5f);
    EXPECT_TRUE(Near(half, Vector3{3 * std::sqrt(0.5f), 0, 3 * std::sqrt(0.5f)}));

    // Opposite vectors leave the plane of the turn open, so only the length and the right angle
    // are checked.
    Vector3 opposite = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    EXPECT_NEAR(opposite.magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(opposite, Vector3::right), 0.0f, 1e-4f);

    // The turn is limited in radians and the length by its own step: 1 grows towards 3 by 0.5, to
    // 1.5.
    Vector3 step = Vector3::RotateTowards(Vector3::forward, Vector3::right * 3, 30 * Mathf::Deg2Rad, 0.5f);
    EXPECT_NEAR(Vector3::Angle(step, Vector3::forward), 30.0f, 1e-2f);
    EXPECT_NEAR(step.magnitude(), 1.5f, 1e-4f);
    EXPECT_NEAR(step.y, 0.0f, 1e-5f);
    // Angle has no sign, so this check rules out a turn away from the target.
    EXPECT_GT(step.x, 0.0f);
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right * 3, 10, 10), Vector3::right * 3));
}

}  // namespace
