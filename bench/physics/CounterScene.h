#pragma once
// The benchmark scene, described once so that the engine and the raw Bullet reference build the
// same thing: a 10 m by 2 m counter on a floor with 500 loose items (half boxes, half 12-sided
// cylinders) dropped onto it from a little above, a hand's width apart; `pile` heaps them
// instead, two deep and touching, one big island.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

struct CounterItem {
    Vector3 position;
    Quaternion rotation;
    bool box = false;
};

struct CounterScene {
    static constexpr int kItems = 500;
    static constexpr float kMass = 0.2f;
    static constexpr float kStep = 0.02f;
    Vector3 floorPosition{0, -0.5f, 0}, floorSize{30, 1, 30};
    Vector3 counterPosition{0, 0.45f, 0}, counterSize;
    Vector3 boxSize{0.09f, 0.06f, 0.12f};
    float cylinderRadius = 0.045f, cylinderHeight = 0.1f;
    std::vector<Vector3> cylinderVertices;
    std::vector<uint32_t> cylinderIndices;
    std::vector<CounterItem> items;

    static CounterScene Make(bool pile);
};
