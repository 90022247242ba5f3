#include "engine/core/Random.h"

#include <cmath>

namespace {

Random::State g_state;
bool g_seeded = false;
uint32_t g_seed = 0;

uint32_t SplitMix32(uint32_t& x)
{
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void EnsureSeeded()
{
    if (!g_seeded) Random::InitState(0);
}

}  // namespace

Random::State Random::Seeded(uint32_t seed)
{
    State s;
    uint32_t x = seed;
    for (uint32_t& word : s.s) word = SplitMix32(x);
    return s;
}

void Random::InitState(uint32_t seed)
{
    g_seed = seed;
    g_state = Seeded(seed);
    g_seeded = true;
}

uint32_t Random::seed() { return g_seed; }

Random::State Random::state()
{
    EnsureSeeded();
    return g_state;
}

void Random::SetState(const State& s)
{
    g_state = s;
    // xoshiro never leaves the all-zero state, so treat it as a request for the default seed.
    g_seeded = (s.s[0] | s.s[1] | s.s[2] | s.s[3]) != 0;
}

uint32_t Random::NextUInt()
{
    EnsureSeeded();
    uint32_t* s = g_state.s;
    uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int a, int b)
{
    if (b <= a) return a;
    uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Lemire's multiply-shift with rejection: unbiased for every range.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * range;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < range) {
        uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * range;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(a + static_cast<int64_t>(m >> 32));
}

float Random::value()
{
    // 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float a, float b)
{
    float t = value();
    if (t >= 1.0f) return b;
    return a + (b - a) * t;
}

Vector3 Random::insideUnitSphere()
{
    // Rejection keeps the draws free of trigonometry, so they match bit for bit everywhere.
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle()
{
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere()
{
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        float sqr = p.sqrMagnitude();
        if (sqr <= 1.0f && sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

Quaternion Random::rotation()
{
    // Uniform over rotations: a point uniform in the 4D ball, pushed out to its surface.
    for (;;) {
        Quaternion q{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        float sqr = Quaternion::Dot(q, q);
        if (sqr <= 1.0f && sqr > 1e-4f) {
            float inv = 1.0f / std::sqrt(sqr);
            return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
        }
    }
}
