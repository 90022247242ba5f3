#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

class Idle : public Behaviour {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

class Waiter : public Behaviour {
public:
    void Start() override { StartTask(Loop()); }
    Task Loop() {
        for (;;) co_await NextFrame();
    }
};

template <class B> void Populate(int objects) {
    Debug::SetEcho(false);
    World::Get().Reset();
    for (int i = 0; i < objects; ++i) World::Get().CreateObject("O" + std::to_string(i))->AddComponent<B>();
    World::Get().Step(1.0 / 60);
}

// Reports the frame's cost spread over its objects.
void Report(benchmark::State& state, std::chrono::nanoseconds spent, int objects) {
    double frames = double(state.iterations());
    state.counters["ns/object/frame"] = double(spent.count()) / (frames * objects);
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

template <class B> void Frames(benchmark::State& state) {
    int objects = int(state.range(0));
    Populate<B>(objects);
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) World::Get().Step(1.0 / 60);
    Report(state, std::chrono::steady_clock::now() - begin, objects);
    World::Get().Reset();
}

// One behaviour with an empty Update on each of 1,000 objects, headless.
void BM_FrameLoop(benchmark::State& state) { Frames<Idle>(state); }
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000);

// The same objects, each with a task that waits for the next frame.
void BM_FrameLoopWithTasks(benchmark::State& state) { Frames<Waiter>(state); }
BENCHMARK(BM_FrameLoopWithTasks)->Arg(1000);

}  // namespace
