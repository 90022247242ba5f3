// Physics on a kitchen counter: 500 loose items settling, the same at rest, and the queries the
// player and the tools make each frame. The settling and resting steps run beside the same scene
// built straight in Bullet with the engine's settings (RawBullet*), so that their ratio is the
// engine's own cost. Run under callgrind with --collect-atstart=no, only the timed steps are
// counted (tools/bench_physics.sh --instructions): a figure that a busy machine does not move.
#include <benchmark/benchmark.h>

#include <memory>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define NG_COUNTED_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define NG_COUNTED_TOGGLE() ((void)0)
#endif

#include "CounterScene.h"
#include "RawBulletCounter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

constexpr int kSettleSteps = 150;  // three seconds
constexpr int kRestSteps = 200;
constexpr int kStepsToRest = 500;

// Marks the timed steps for callgrind's count; nothing outside it.
struct Counted {
    Counted() { NG_COUNTED_TOGGLE(); }
    ~Counted() { NG_COUNTED_TOGGLE(); }
};

void BuildCounter(bool pile = false) {
    World::Get().Reset();
    CounterScene scene = CounterScene::Make(pile);
    SceneObject* floor = World::Get().CreateObject("Floor");
    floor->transform().SetPosition(scene.floorPosition);
    floor->AddComponent<BoxCollider>()->size = scene.floorSize;
    SceneObject* counter = World::Get().CreateObject("Counter");
    counter->transform().SetPosition(scene.counterPosition);
    counter->AddComponent<BoxCollider>()->size = scene.counterSize;
    for (const CounterItem& item : scene.items) {
        SceneObject* o = World::Get().CreateObject("Item");
        o->transform().SetPosition(item.position);
        o->transform().SetRotation(item.rotation);
        if (item.box) {
            o->AddComponent<BoxCollider>()->size = scene.boxSize;
        } else {
            auto* m = o->AddComponent<MeshCollider>();
            m->SetMesh(scene.cylinderVertices, scene.cylinderIndices);
            m->convex = true;
        }
        o->AddComponent<Rigidbody>()->mass = CounterScene::kMass;
    }
    Physics::Simulate(CounterScene::kStep);
}

int AwakeBodies() {
    int n = 0;
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) n += rb->IsSleeping() ? 0 : 1;
    return n;
}

// Cost of one physics step, averaged over the first three seconds in which the 500 items fall,
// bounce and settle (four drops).
void BM_SettlingStep(benchmark::State& state) {
    int steps = 0;
    for (auto _ : state) {
        if (steps % kSettleSteps == 0) {
            state.PauseTiming();
            BuildCounter(state.range(0) != 0);
            state.ResumeTiming();
        }
        Counted counted;
        Physics::Simulate(CounterScene::kStep);
        ++steps;
    }
    World::Get().Reset();
}
BENCHMARK(BM_SettlingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMillisecond)->Iterations(4 * kSettleSteps);

void RawSettling(benchmark::State& state, bool pile, const RawBulletSettings& settings) {
    std::unique_ptr<RawBulletCounter> raw;
    int steps = 0;
    for (auto _ : state) {
        if (steps % kSettleSteps == 0) {
            state.PauseTiming();
            raw.reset();
            raw = std::make_unique<RawBulletCounter>(CounterScene::Make(pile), settings);
            state.ResumeTiming();
        }
        Counted counted;
        raw->Step();
        ++steps;
    }
}

void BM_RawBulletSettlingStep(benchmark::State& state) { RawSettling(state, state.range(0) != 0, RawBulletSettings{}); }
BENCHMARK(BM_RawBulletSettlingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMillisecond)->Iterations(4 * kSettleSteps);

// What Bullet settings other than the engine's would make of the settle: the sweep-and-prune broad
// phase, a shorter time before sleep, cylinders for the round items, and Bullet's own near
// callback. Each of them changes how things move, not only what they cost.
void BM_RawBulletSettlingOptions(benchmark::State& state) {
    RawBulletSettings s;
    s.sweepAndPrune = state.range(0) != 0;
    s.deactivationTime = float(state.range(1)) / 1000;
    s.cylinders = state.range(2) != 0;
    s.skipApartPairs = state.range(3) != 0;
    RawSettling(state, false, s);
}
BENCHMARK(BM_RawBulletSettlingOptions)
    ->ArgNames({"sap", "sleepMs", "cylinders", "skipApart"})
    ->Args({0, 1000, 0, 0})
    ->Args({1, 1000, 0, 1})
    ->Args({0, 500, 0, 1})
    ->Args({0, 1000, 1, 1})
    ->Args({1, 500, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4 * kSettleSteps);

// Cost of one physics step once they all lie still, over a fixed number of steps: the settling
// before them is not timed.
void BM_RestingStep(benchmark::State& state) {
    BuildCounter(state.range(0) != 0);
    for (int i = 0; i < kStepsToRest; ++i) Physics::Simulate(CounterScene::kStep);
    {
        Counted counted;
        for (auto _ : state) Physics::Simulate(CounterScene::kStep);
    }
    state.counters["awake"] = AwakeBodies();
    World::Get().Reset();
}
BENCHMARK(BM_RestingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMicrosecond)->Iterations(kRestSteps);

// With Bullet's own near callback, the cheapest there is for pairs at rest (where the engine's rule
// finds nothing to skip): the strictest reference for what the engine adds to a step at rest.
void BM_RawBulletRestingStep(benchmark::State& state) {
    RawBulletSettings plain;
    plain.skipApartPairs = false;
    RawBulletCounter raw(CounterScene::Make(state.range(0) != 0), plain);
    for (int i = 0; i < kStepsToRest; ++i) raw.Step();
    {
        Counted counted;
        for (auto _ : state) raw.Step();
    }
    state.counters["awake"] = raw.awakeBodies();
}
BENCHMARK(BM_RawBulletRestingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMicrosecond)->Iterations(kRestSteps);

// What a frame asks of the scene: 20 rays (the interaction ray, pouring tools) and 20 overlap
// queries (head room, footsteps, knife tip, pancake checks), among the 500 items.
void BM_FrameQueries(benchmark::State& state) {
    BuildCounter();
    for (int i = 0; i < 200; ++i) Physics::Simulate(CounterScene::kStep);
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
