/*
 * Checks the shared random generator, the ranges and shapes drawn from it, and separate streams.
 * Exact tests load a chosen state, either a fixed one or one from StateDrawing that forces the
 * next raw draw, to reach the extreme ends of a range. The others seed the generator and test
 * bounds or replay over many draws. A draw advances the shared state, so a test sets the state
 * again before each result it wants to force.
 */
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "MathAsserts.h"
#include "engine/core/RandomStream.h"
#include "tests/support/EngineScope.h"

namespace {

// A state whose next raw draw is `output`: solves output = rotl(s1 * 5, 7) * 9 for s1.
Random::State StateDrawing(uint32_t output)
{
    // The steps of the output formula are undone from last to first: the factor 9, the rotation by
    // 7, then the factor 5.
    uint32_t x = output * 0x38E38E39u;  // times the inverse of 9 modulo 2^32
    x = (x >> 7) | (x << 25);
    // The leading 1 keeps the state from being all zeros when `output` is 0, a state xoshiro can
    // never leave.
    return {{1u, x * 0xCCCCCCCDu, 0u, 0u}};  // times the inverse of 5
}

class RandomTest : public ::testing::Test {
protected:
    EngineScope scope;
};

TEST_F(RandomTest, GeneratorMatchesTheReferenceXoshiro128StarStar)
{
    Random::SetState({{1, 2, 3, 4}});
    // The first value comes from s1 = 2: 2 * 5 = 10, rotated left by 7 is 1280, times 9 is 11520.
    // The step after it leaves s1 at 0, hence the second value.
    const uint32_t expected[] = {11520u, 0u, 5927040u, 70819200u, 2031721883u, 1637235492u};
    for (uint32_t e : expected) EXPECT_EQ(Random::NextUInt(), e);
}

TEST_F(RandomTest, SameSeedReplaysTheSameDraws)
{
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 8; ++i) {
            out.push_back(Random::value());
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::insideUnitSphere().x);
        }
        return out;
    };
    Random::InitState(1234);
    std::vector<float> first = draw();
    Random::InitState(1234);
    EXPECT_EQ(draw(), first);
    Random::InitState(1235);
    EXPECT_NE(draw(), first);

    Random::InitState(7);
    Random::State mid = Random::state();
    float a = Random::value();
    Random::SetState(mid);
    EXPECT_EQ(Random::value(), a);
}

// A stream draws what the shared generator would from the same seed, and drawing from it leaves
// the shared sequence where it was.
TEST_F(RandomTest, AStreamOfItsOwnReplaysItsSeedAndLeavesTheSharedDrawsAlone)
{
    Random::InitState(3);
    std::vector<float> fromSeed;
    for (int i = 0; i < 6; ++i) fromSeed.push_back(Random::Range(-360.0f, 360.0f));
    // Drawn after the six floats, so the stream must also draw its integer seventh to match.
    const int sharedInt = Random::Range(0, 1000);

    Random::InitState(41);
    std::vector<float> untouched;
    for (int i = 0; i < 6; ++i) untouched.push_back(Random::value());

    Random::InitState(41);
    RandomStream stream(3);
    std::vector<float> streamed, shared;
    for (int i = 0; i < 6; ++i) {
        streamed.push_back(stream.Range(-360.0f, 360.0f));
        // Alternating the two generators would expose a stream that advances the shared state.
        shared.push_back(Random::value());
    }
    EXPECT_EQ(streamed, fromSeed);
    EXPECT_EQ(shared, untouched);
    EXPECT_EQ(stream.Range(0, 1000), sharedInt);
    EXPECT_EQ(Random::seed(), 41u) << "a stream changed the run's seed";
}

TEST_F(RandomTest, IntRangeExcludesTheUpperBound)
{
    Random::InitState(99);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        int n = Random::Range(-3, -1);
        ASSERT_TRUE(n == -3 || n == -2) << n;
    }
    EXPECT_EQ(seen.size(), 3u);

    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(0, 2), 1);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    // The span is 2^32 - 1, too wide for an int, and the largest raw draw must still stop one
    // short of INT_MAX.
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), INT_MAX - 1);
    // A power-of-two span never rejects, so the smallest draw lands on the lower bound.
    Random::SetState(StateDrawing(0u));
    EXPECT_EQ(Random::Range(-8, 8), -8);

    const int empty[][2] = {{5, 5}, {5, 2}, {-1, -10}};
    // An empty or reversed range returns its first argument.
    for (const auto& r : empty) EXPECT_EQ(Random::Range(r[0], r[1]), r[0]) << r[0] << ", " << r[1];
}

TEST_F(RandomTest, FloatRangeIncludesBothEnds)
{
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::value(), 1.0f);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    // Unlike the integer range, the largest draw gives the upper bound itself.
    EXPECT_EQ(Random::Range(2.0f, 3.1f), 3.1f);
    Random::SetState(StateDrawing(0u));
    EXPECT_EQ(Random::Range(2.0f, 3.1f), 2.0f);

    Random::InitState(5);
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
    }
}

TEST_F(RandomTest, ShapesStayOnOrInsideAndSpreadEvenly)
{
    Random::InitState(2024);
    Vector3 sum;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        Vector3 inside = Random::insideUnitSphere();
        ASSERT_LE(inside.sqrMagnitude(), 1.0f);
        sum += inside;
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // For even spread in a unit ball the mean squared radius is 3/5, so the average of 4000 points
    // typically lies about sqrt(0.6 / 4000) = 0.012 from the centre. The limit is four times that.
    EXPECT_LT((sum / static_cast<float>(n)).magnitude(), 0.05f);
}

}  // namespace
