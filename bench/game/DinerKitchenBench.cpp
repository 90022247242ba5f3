// One headless frame of the shipped diner, as it stands, against the same frame while the kitchen
// works: both fryer baskets frying, the coffee machine brewing and four pancakes on the grill
// (their tasks, timers, particles, sounds and the grill's contacts all run every frame).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/game/HeadlessScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/CoffeeStation.h"
#include "game/kitchen/Cup.h"
#include "game/kitchen/FryerBasket.h"
#include "game/kitchen/Meat.h"

namespace {
// Ten seconds of game time at 60 frames a second. The count is fixed because the kitchen's work
// changes as food cooks: both benchmarks must cover the same stretch of it.
constexpr int kFrames = 600;

// Gives null when no template is found under the name, so callers test the result before they use
// it.
SceneObject* Spawn(const char* templateName, const Vector3& at) {
    SceneObject* tpl = TemplateLibrary::Get(templateName);
    return tpl ? World::Get().Instantiate(*tpl, at, Quaternion::identity()) : nullptr;
}

bool LoadDiner() {
    if (!LoadHeadlessScene("Diner")) return false;
    if (GameManager::instance) GameManager::instance->gameMode = GameModes::Endless;
    // Two seconds of game time pass here, outside the timed loop.
    for (int f = 0; f < 120; ++f) World::Get().Step(1.0 / 60.0);
    return true;
}

// Sets the fryer, the coffee machine and the grill to work, as a cook's hands would leave them.
bool StartTheKitchen() {
    Scene& scene = World::Get().activeScene();
    bool frying = true;
    for (const char* rig : {"Kitchen/Stations/Fryer/Rig0/Basket", "Kitchen/Stations/Fryer/Rig1/Basket"}) {
        SceneObject* o = scene.Find(rig);
        FryerBasket* basket = o ? o->GetComponent<FryerBasket>() : nullptr;
        // Without a basket the spawn point falls back to zero only to keep the expression valid;
        // the test below then gives up.
        SceneObject* raw = Spawn("RawFries", o ? o->transform().position() + Vector3(0, 0.3f, 0) : Vector3::zero);
        if (!basket || !raw) return false;
        // The fries are handed straight to the basket's handler instead of waiting for a physics
        // contact. isFrying is read with no step in between, and one idle basket makes the final
        // result false.
        basket->OnTriggerOrCollision(raw->GetComponent<GrabObject>());
        frying = frying && basket->isFrying();
    }
    SceneObject* m = scene.Find("Kitchen/CoffeeMachine");
    CoffeeStation* machine = m ? m->GetComponent<CoffeeStation>() : nullptr;
    SceneObject* cup = Spawn("CoffeeCup", m ? m->transform().position() + Vector3(0, 0.1f, 0) : Vector3::zero);
    if (!machine || !cup) return false;
    machine->OnTriggerOrCollision(cup->GetComponent<GrabObject>());
    machine->SetCoffeeCapsule(true);
    SceneObject* grill = scene.Find("Kitchen/Stations/Grill");
    if (!grill) return false;
    // Four pancakes go in a two by two grid just above the grill's origin, 0.32 apart in x and
    // 0.22 apart in z.
    const Vector3 plate = grill->transform().position() + Vector3(0, 0.11f, 0);
    for (float dx : {-0.16f, 0.16f})
        for (float dz : {-0.11f, 0.11f})
            if (!Spawn("Pancake", plate + Vector3(dx, 0, dz))) return false;
    // The machine is asked whether it brews only after this frame, unlike the baskets above, which
    // are asked at once.
    World::Get().Step(1.0 / 60.0);
    return frying && machine->isBrewing();
}

// Body shared by both benchmarks. The kitchen is started only when `working` is set, and a failed
// start skips the run rather than timing an idle kitchen under the wrong name.
void DinerFrames(benchmark::State& state, bool working) {
    if (!LoadDiner()) {
        state.SkipWithError("the diner did not load");
        return;
    }
    if (working && !StartTheKitchen()) {
        state.SkipWithError("the fryer, the coffee machine or the grill did not start");
        return;
    }
    for (auto _ : state) World::Get().Step(1.0 / 60.0);
    // Counted after the timed frames, so the counter shows whether the pancakes really cooked
    // during the run.
    int pancakes = 0;
    for (Pancake* p : World::Get().FindObjectsOfType<Pancake>()) pancakes += p->cookValue > 0 ? 1 : 0;
    state.counters["cookingPancakes"] = double(pancakes);
    UnloadHeadlessScene();
}

void BM_DinerFrame(benchmark::State& state) { DinerFrames(state, false); }
void BM_DinerFrameWithTheKitchenWorking(benchmark::State& state) { DinerFrames(state, true); }
BENCHMARK(BM_DinerFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_DinerFrameWithTheKitchenWorking)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
}  // namespace
