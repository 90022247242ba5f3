// Physics on a kitchen counter: 500 loose items settling, the same at rest, and the queries the
// player and the tools make each frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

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

// A 10 m by 2 m counter with 500 items (half boxes, half cylinders) dropped onto it from a little
// above, a hand's width apart; `pile` heaps them instead, two deep and touching, one big island.
void BuildCounter(bool pile = false) {
    World::Get().Reset();
    Random::InitState(3);
    SceneObject* floor = World::Get().CreateObject("Floor");
    floor->transform().SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(30, 1, 30);
    SceneObject* counter = World::Get().CreateObject("Counter");
    counter->transform().SetPosition(Vector3(0, 0.45f, 0));
    counter->AddComponent<BoxCollider>()->size = Vector3(10, 0.9f, pile ? 1.2f : 2.0f);
    std::vector<Vector3> cv;
    std::vector<uint32_t> ci;
    Cylinder(0.045f, 0.1f, 12, cv, ci);
    for (int i = 0; i < 500; ++i) {
        SceneObject* o = World::Get().CreateObject("Item");
        Vector3 at;
        if (pile) {
            int layer = i / 250, k = i % 250;
            at = Vector3(-4.8f + float(k % 50) * 0.196f, 1.0f + 0.15f * float(layer), -0.45f + float(k / 50) * 0.22f);
        } else {
            at = Vector3(-4.9f + float(i % 50) * 0.2f, 1.0f, -0.9f + float(i / 50) * 0.2f);
        }
        at += Vector3(Random::Range(-0.03f, 0.03f), Random::Range(0.0f, 0.2f), Random::Range(-0.03f, 0.03f));
        o->transform().SetPosition(at);
        o->transform().SetRotation(Quaternion::Euler(Random::Range(0.0f, 30.0f), Random::Range(0.0f, 360.0f), 0));
        if (i % 2) {
            o->AddComponent<BoxCollider>()->size = Vector3(0.09f, 0.06f, 0.12f);
        } else {
            auto* m = o->AddComponent<MeshCollider>();
            m->SetMesh(cv, ci);
            m->convex = true;
        }
        o->AddComponent<Rigidbody>()->mass = 0.2f;
    }
    Physics::Simulate(0.02f);
}

// Cost of one physics step, averaged over the first three seconds in which the 500 items fall,
// bounce and settle.
void BM_SettlingStep(benchmark::State& state) {
    int steps = 0;
    for (auto _ : state) {
        if (steps % 150 == 0) {
            state.PauseTiming();
            BuildCounter(state.range(0) != 0);
            state.ResumeTiming();
        }
        Physics::Simulate(0.02f);
        ++steps;
    }
    World::Get().Reset();
}
BENCHMARK(BM_SettlingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMillisecond)->Iterations(600);

// Cost of one physics step once they all lie still.
void BM_RestingStep(benchmark::State& state) {
    BuildCounter(state.range(0) != 0);
    for (int i = 0; i < 500; ++i) Physics::Simulate(0.02f);
    for (auto _ : state) Physics::Simulate(0.02f);
    World::Get().Reset();
}
BENCHMARK(BM_RestingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMillisecond);

// What a frame asks of the scene: 20 rays (the interaction ray, pouring tools) and 20 overlap
// queries (head room, footsteps, knife tip, pancake checks), among the 500 items.
void BM_FrameQueries(benchmark::State& state) {
    BuildCounter();
    for (int i = 0; i < 200; ++i) Physics::Simulate(0.02f);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            float x = -4.5f + 0.45f * float(i);
            RaycastHit hit;
            hits += Physics::Raycast(Vector3(x, 1.7f, -1.5f), Vector3(0, -0.4f, 1), hit, 2.4f);
            auto near = i % 2 ? Physics::OverlapSphere(Vector3(x, 1.0f, 0), 0.15f)
                              : Physics::OverlapBox(Vector3(x, 1.0f, 0), Vector3(0.1f, 0.1f, 0.1f), Quaternion::Euler(0, 30, 0));
            hits += int(near.size());
        }
    }
    benchmark::DoNotOptimize(hits);
    World::Get().Reset();
}
BENCHMARK(BM_FrameQueries)->Unit(benchmark::kMicrosecond);

}  // namespace
