#pragma once
// The reference the physics benchmarks measure the engine against: the counter scene built
// straight in Bullet, with the settings the engine gives Bullet, and nothing of the engine's own
// work (components, transforms, contact events).
#include <memory>

#include "CounterScene.h"

struct RawBulletSettings {
    bool sweepAndPrune = false;  // the broad phase: sweep and prune, or (as the engine) the dynamic tree
    float deactivationTime = 1.0f;  // seconds below the sleep thresholds before a body sleeps
};

class RawBulletCounter {
public:
    RawBulletCounter(const CounterScene& scene, const RawBulletSettings& settings);
    ~RawBulletCounter();
    void Step();
    int awakeBodies() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
