#pragma once

#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

// The one process-wide generator (xoshiro128**): the same seed gives the same draws on every
// platform and compiler. Not thread-safe; draw from the main thread.
class Random {
public:
    struct State {
        uint32_t s[4];
    };

    static void InitState(uint32_t seed);
    // The seed of the last InitState (0 before any), for generators of their own that follow it.
    static uint32_t seed();
    // The state InitState(seed) would set, leaving the generator as it is.
    static State Seeded(uint32_t seed);
    static State state();
    static void SetState(const State& s);

    // [a, b); a when b <= a.
    static int Range(int a, int b);
    // [a, b], both ends included.
    static float Range(float a, float b);
    // [0, 1], both ends included.
    static float value();

    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();

    static uint32_t NextUInt();
};
