#include "engine/core/RandomStream.h"

RandomStream::RandomStream(uint32_t seed) : state_(Random::Seeded(seed)) {}

// Lends the shared generator this stream's state for one draw and gives its own back.
template <class Draw>
auto RandomStream::Own(Draw draw) {
    const Random::State shared = Random::state();
    Random::SetState(state_);
    auto result = draw();
    state_ = Random::state();
    Random::SetState(shared);
    return result;
}

float RandomStream::Range(float a, float b) {
    return Own([&] { return Random::Range(a, b); });
}

int RandomStream::Range(int a, int b) {
    return Own([&] { return Random::Range(a, b); });
}
