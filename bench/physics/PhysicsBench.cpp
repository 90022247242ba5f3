// Physics on a kitchen counter: 500 loose items settling, the same at rest, and the queries the
// player and the tools make each frame. The settling and resting steps run beside the same scene
// built straight in Bullet with the engine's settings (RawBullet*), so that their ratio is the
// engine's own cost.
#include <benchmark/benchmark.h>

#include <memory>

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
        Physics::Simulate(CounterScene::kStep);
        ++steps;
    }
    World::Get().Reset();
}
BENCHMARK(BM_SettlingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMillisecond)->Iterations(4 * kSettleSteps);

void BM_RawBulletSettlingStep(benchmark::State& state) {
    std::unique_ptr<RawBulletCounter> raw;
    int steps = 0;
    for (auto _ : state) {
        if (steps % kSettleSteps == 0) {
            state.PauseTiming();
            raw.reset();
            raw = std::make_unique<RawBulletCounter>(CounterScene::Make(state.range(0) != 0), RawBulletSettings{});
            state.ResumeTiming();
        }
        raw->Step();
        ++steps;
    }
}
BENCHMARK(BM_RawBulletSettlingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMillisecond)->Iterations(4 * kSettleSteps);

// Cost of one physics step once they all lie still, over a fixed number of steps: the settling
// before them is not timed.
void BM_RestingStep(benchmark::State& state) {
    BuildCounter(state.range(0) != 0);
    for (int i = 0; i < kStepsToRest; ++i) Physics::Simulate(CounterScene::kStep);
    for (auto _ : state) Physics::Simulate(CounterScene::kStep);
    state.counters["awake"] = AwakeBodies();
    World::Get().Reset();
}
BENCHMARK(BM_RestingStep)->Arg(0)->Arg(1)->ArgName("pile")->Unit(benchmark::kMicrosecond)->Iterations(kRestSteps);

void BM_RawBulletRestingStep(benchmark::State& state) {
    RawBulletCounter raw(CounterScene::Make(state.range(0) != 0), RawBulletSettings{});
    for (int i = 0; i < kStepsToRest; ++i) raw.Step();
    for (auto _ : state) raw.Step();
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
