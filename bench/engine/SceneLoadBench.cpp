/*
 * Times building a scene from JSON text held in memory, once on its own and once with the finished
 * scene made active. Both benchmarks register the component type, turn the debug echo off and
 * reset the world first, because these are process-wide. The text is generated once before the
 * timed loop, so string building is not measured. Each iteration then runs a new builder to its
 * end and takes the scene from it.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/World.h"

namespace {

class Shelf : public Behaviour {
public:
    int slots = 0;
    float height = 0;
    std::string label;
    Vector3 offset;
    Color tint;
    Ref<SceneObject> neighbour;
    std::vector<int> items;
};

}  // namespace

// These names are the keys that DinerText writes into each component, so a field renamed here has
// to be renamed there too.
NG_TYPE(Shelf, Behaviour) {
    t.Field("slots", &Shelf::slots);
    t.Field("height", &Shelf::height);
    t.Field("label", &Shelf::label);
    t.Field("offset", &Shelf::offset);
    t.Field("tint", &Shelf::tint);
    t.Field("neighbour", &Shelf::neighbour);
    t.Field("items", &Shelf::items);
}

namespace {

// 200 rows of a parent and 9 children, every object with a Shelf that refers to its row.
std::string DinerText(int rows) {
    std::string t = "{\"objects\": [";
    for (int r = 0; r < rows; ++r) {
        std::string row = "Row" + std::to_string(r);
        auto shelf = [&](int i) {
            return "{\"type\": \"Shelf\", \"slots\": " + std::to_string(i) +
                   ", \"height\": 1.25, \"label\": \"shelf\", \"offset\": [0, 1, 2], \"tint\": \"#808080\", "
                   "\"neighbour\": {\"ref\": \"" + row + "\"}, \"items\": [1, 2, 3]}";
        };
        // The separator goes before every row but the first, since JSON allows no trailing comma.
        // Row 3 starts with a comma and gets position [3, 0, 0].
        t += std::string(r ? ", " : "") + "{\"name\": \"" + row + "\", \"position\": [" + std::to_string(r) +
             ", 0, 0], \"components\": [" + shelf(0) + "], \"children\": [";
        for (int c = 0; c < 9; ++c)
            t += std::string(c ? ", " : "") + "{\"name\": \"C" + std::to_string(c) +
                 "\", \"layer\": 6, \"rotation\": [0, 90, 0], \"components\": [" + shelf(c) + "]}";
        t += "]}";
    }
    return t + "]}";
}

void BM_LoadScene(benchmark::State& state) {
    NgRegister_Shelf();
    Debug::SetEcho(false);
    World::Get().Reset();
    // The argument counts objects, and a row holds ten: 2000 gives 200 rows. The rates below use
    // rows * 10, so they stay true to what was built when the argument is not a multiple of ten.
    int rows = int(state.range(0)) / 10;
    std::string text = DinerText(rows);
    for (auto _ : state) {
        auto b = SceneBuilder::FromText("scenes/Diner.json", text, "Diner", 1);
        if (!b->RunToEnd()) {
            // SkipWithError does not leave a range-based loop by itself, so the break has to
            // follow.
            state.SkipWithError(b->error().c_str());
            break;
        }
        auto scene = b->TakeScene();
        benchmark::DoNotOptimize(scene.get());
    }
    state.counters["objects/s"] = benchmark::Counter(double(state.iterations()) * rows * 10, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadScene)->Arg(2000)->Unit(benchmark::kMillisecond);

// Loading and then activating it: every behaviour wakes and the old scene is torn down.
void BM_LoadAndActivateScene(benchmark::State& state) {
    NgRegister_Shelf();
    Debug::SetEcho(false);
    World::Get().Reset();
    int rows = int(state.range(0)) / 10;
    std::string text = DinerText(rows);
    for (auto _ : state) {
        auto b = SceneBuilder::FromText("scenes/Diner.json", text, "Diner", 1);
        b->RunToEnd();
        World::Get().ReplaceActiveSceneNow(b->TakeScene());
    }
    World::Get().Reset();
    state.counters["objects/s"] = benchmark::Counter(double(state.iterations()) * rows * 10, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadAndActivateScene)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
