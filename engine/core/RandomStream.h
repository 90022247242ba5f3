#pragma once

#include <cstdint>

#include "engine/core/Random.h"

// A generator of its own, with the process-wide one's algorithm and draws: an object that keeps
// drawing while it lives (a wandering animal) leaves the shared sequence, and so the timing of
// everything else, exactly as it would be without it.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed);

    // [a, b], both ends included.
    float Range(float a, float b);
    // [a, b); a when b <= a.
    int Range(int a, int b);

private:
    template <class Draw>
    auto Own(Draw draw);

    Random::State state_{};
};
