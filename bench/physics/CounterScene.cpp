#include "CounterScene.h"

#include <cmath>

#include "engine/core/Random.h"

namespace {
void Cylinder(float radius, float height, int sides, std::vector<Vector3>& v, std::vector<uint32_t>& idx) {
    for (int i = 0; i < sides; ++i) {
        float a = 2 * Mathf::PI * float(i) / float(sides);
        v.emplace_back(radius * std::cos(a), -height / 2, radius * std::sin(a));
        v.emplace_back(radius * std::cos(a), height / 2, radius * std::sin(a));
    }
    for (int i = 0; i < sides; ++i) {
        uint32_t a = uint32_t(2 * i), b = uint32_t(2 * ((i + 1) % sides));
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}
}  // namespace

CounterScene CounterScene::Make(bool pile) {
    CounterScene s;
    s.counterSize = Vector3(10, 0.9f, pile ? 1.2f : 2.0f);
    Cylinder(0.045f, 0.1f, 12, s.cylinderVertices, s.cylinderIndices);
    Random::InitState(3);
    for (int i = 0; i < kItems; ++i) {
        Vector3 at;
        if (pile) {
            int layer = i / 250, k = i % 250;
            at = Vector3(-4.8f + float(k % 50) * 0.196f, 1.0f + 0.15f * float(layer), -0.45f + float(k / 50) * 0.22f);
        } else {
            at = Vector3(-4.9f + float(i % 50) * 0.2f, 1.0f, -0.9f + float(i / 50) * 0.2f);
        }
        at += Vector3(Random::Range(-0.03f, 0.03f), Random::Range(0.0f, 0.2f), Random::Range(-0.03f, 0.03f));
        Quaternion rot = Quaternion::Euler(Random::Range(0.0f, 30.0f), Random::Range(0.0f, 360.0f), 0);
        s.items.push_back({at, rot, i % 2 == 1});
    }
    return s;
}
