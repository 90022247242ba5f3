#pragma once
// The reference the physics benchmarks measure the engine against: the counter scene built
// straight in Bullet, with the settings the engine gives Bullet, and nothing of the engine's own
// work (components, transforms, contact events).
#include <memory>

#include "CounterScene.h"

// The defaults are the engine's.
struct RawBulletSettings {
    bool sweepAndPrune = false;  // the broad phase: sweep and prune, or (as the engine) the dynamic tree
    float deactivationTime = 1.0f;  // seconds below the sleep thresholds before a body sleeps
    bool cylinders = false;  // the round items as Bullet's own cylinders, or (as the engine) hulls of their mesh
    bool skipApartPairs = true;  // the engine's near callback rule (engine/physics/ApartPairs.h), or Bullet's own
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
