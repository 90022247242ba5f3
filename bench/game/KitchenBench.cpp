// One headless frame of the test kitchen: the player looking at the counter while 200 loose
// grab objects lie on it (the interaction ray, the carry and contact code and the physics step
// all run every frame).
#include <benchmark/benchmark.h>

#include "bench/game/HeadlessScene.h"
#include "engine/core/Random.h"
#include "game/core/GrabObject.h"

namespace {
bool LoadKitchenWithLooseItems(int items) {
    if (!LoadHeadlessScene("TestKitchen")) return false;
    std::string error;
    const char* kinds[] = {"Patty", "BurgerBun", "Lettuce", "Cheddar", "Sausage"};
    Random::InitState(1);
    for (int i = 0; i < items; ++i) {
        SceneObject* tpl = TemplateLibrary::Get(kinds[i % 5], &error);
        if (!tpl) return false;
        Vector3 at(Random::Range(-2.3f, 2.3f), Random::Range(1.0f, 1.6f), Random::Range(1.0f, 1.45f));
        World::Get().Instantiate(*tpl, at, Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
    }
    for (int f = 0; f < 240; ++f) World::Get().Step(1.0 / 60.0);  // let them settle
    return true;
}

void BM_KitchenFrameWith200LooseItems(benchmark::State& state) {
    if (!LoadKitchenWithLooseItems(200)) {
        state.SkipWithError("the test kitchen did not load");
        return;
    }
    size_t grabbables = World::Get().FindObjectsOfType<GrabObject>().size();
    for (auto _ : state) World::Get().Step(1.0 / 60.0);
    state.counters["grabObjects"] = double(grabbables);
    UnloadHeadlessScene();
}
BENCHMARK(BM_KitchenFrameWith200LooseItems)->Unit(benchmark::kMicrosecond)->Iterations(600);
}  // namespace
