// Frame time of the test diner at 1280x720 with render scale 0.5: the plain scene, the scene
// with the three retro effects, with 100 or 10,000 decal marks on top, and with 5,000 crates of
// one mesh (or of 5,000 copies of it); and the reference, the same diner drawn by a bare GL program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/render/BareGlDiner.h"
#include "engine/EngineTypes.h"
#include "engine/core/Time.h"
#include "engine/data/SceneBuilder.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureGenerator.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/render/DitheringRenderFeature.h"
#include "game/render/FogRenderFeature.h"
#include "game/render/PixelationRenderFeature.h"

namespace {

bool Start() {
    static bool ok = [] {
        WindowSettings s;
        s.width = 1280;
        s.height = 720;
        s.hidden = true;
        s.vsync = false;
        if (!Window::Create(s)) return false;
        RenderSystem::Options o;
        o.loadPipelineSettings = false;
        if (!RenderSystem::Init(o)) return false;
        auto& p = RenderPipelineSettings::active();
        p.SetRenderScale(0.5f);
        p.AddFeature<PSX::FogRenderFeature>();
        p.AddFeature<PSX::DitheringRenderFeature>();
        p.AddFeature<PSX::PixelationRenderFeature>();
        return true;
    }();
    return ok;
}

bool LoadDiner() {
    World::Get().Reset();
    auto b = SceneBuilder::ForScene(std::string(NG_BENCH_DIR) + "/TestDiner.json", "TestDiner", 0);
    if (!b->RunToEnd()) {
        std::fprintf(stderr, "%s\n", b->error().c_str());
        return false;
    }
    World::Get().ReplaceActiveSceneNow(b->TakeScene());
    return true;
}

// Sauce and marker marks scattered over the floor and the counter, in two colours of strokes.
void AddDecals(int count) {
    std::shared_ptr<Material> mats[2];
    for (int i = 0; i < 2; ++i) {
        mats[i] = Material::Create("Decal/Retro");
        mats[i]->SetColor(i ? Color(0.8f, 0.1f, 0.05f) : Color(0.9f, 0.75f, 0.1f));
        mats[i]->SetFloat("_DrawOrder", float(49 + i));
        mats[i]->SetMainTexture(std::make_shared<Texture>(TextureGenerator::Noise(16, Color(1, 1, 1, 0), Color(1, 1, 1, 1), 2, 1, 5)));
    }
    SceneObject* parent = World::Get().CreateObject("Marks");
    uint32_t h = 12345;
    auto rnd = [&] {
        h = h * 1664525u + 1013904223u;
        return float(h >> 8) / float(1 << 24);
    };
    for (int i = 0; i < count; ++i) {
        SceneObject* o = World::Get().CreateObject("Mark", &parent->transform());
        bool counter = i % 4 == 0;
        o->transform().SetPosition(counter ? Vector3(-2.4f + 4.8f * rnd(), 0.96f, 1.15f + 0.7f * rnd())
                                           : Vector3(-5 + 10 * rnd(), 0, -3 + 7.5f * rnd()));
        o->transform().SetRotation(Quaternion::Euler(90, 360 * rnd(), 0));
        auto* d = o->AddComponent<DecalProjector>();
        d->material = mats[i % 2];
        float s = 0.04f + 0.06f * rnd();
        d->size = {s, s, 0.1f};
        d->pivot = {0, 0, 0};
    }
}

// Crates stacked on the floor in rows, of one material; `shared` gives them one mesh, as content
// that places many copies of a prop does, otherwise each its own copy (drawn one by one).
void AddProps(int count, bool shared) {
    auto mat = Material::Create("Retro/Lit");
    mat->SetMainTexture(std::make_shared<Texture>(TextureGenerator::Noise(16, Color(0.5f, 0.35f, 0.2f), Color(0.7f, 0.5f, 0.3f), 2, 1, 7)));
    auto mesh = std::make_shared<Mesh>(MeshBuilder::Box(Vector3(0.08f, 0.08f, 0.08f)));
    SceneObject* parent = World::Get().CreateObject("Props");
    for (int i = 0; i < count; ++i) {
        SceneObject* o = World::Get().CreateObject("Crate", &parent->transform());
        o->transform().SetPosition(Vector3(-4.5f + 0.09f * float(i % 100), 0.04f + 0.09f * float(i / 1000), -2.5f + 0.1f * float(i / 100 % 10)));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = shared ? mesh : std::make_shared<Mesh>(*mesh);
        r->sharedMaterials = {mat};
    }
}

bool SetUpDiner(benchmark::State& state, bool post, int decals, int props = 0, bool sharedProps = true) {
    if (!Start()) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    if (!LoadDiner()) {
        state.SkipWithError("the test diner does not load");
        return false;
    }
    if (decals) AddDecals(decals);
    if (props) AddProps(props, sharedProps);
    Camera::main()->renderPostProcessing = post;
    for (int i = 0; i < 10; ++i) World::Get().Step(1.0 / 60.0);
    RenderSystem::Get()->WaitForGpu();
    return true;
}

void Frame() {
    World::Get().Step(1.0 / 60.0);
    RenderSystem::Get()->WaitForGpu();
    Window::Get()->SwapBuffers();
}

void Frames(benchmark::State& state, bool post, int decals, int props = 0, bool sharedProps = true) {
    if (!SetUpDiner(state, post, decals, props, sharedProps)) return;
    for (auto _ : state) Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = RenderSystem::Get()->stats().drawCalls;
    state.counters["decals"] = RenderSystem::Get()->stats().decals;
    World::Get().Reset();
}

// The diner with its three passes (and `decals` marks), each pass timed: the counters are each
// pass's mean wall milliseconds a frame from its start to its work finished ("ms <pass>"), its
// share of the frame ("% <pass>"), and the GPU timer's figure ("gpu ms <pass>"; on the software
// driver that misses the work done at the draw call). Timing waits for the GPU between passes,
// so these frames are a little slower than BM_DinerRetroEffects' and are no reference for it.
void PassTimes(benchmark::State& state, int decals) {
    if (!SetUpDiner(state, true, decals)) return;
    RenderSystem::Get()->SetPassTiming(true);
    std::map<std::string, PassTime> total;
    std::vector<std::string> order;
    int frames = 0;
    for (auto _ : state) {
        Frame();
        const auto& times = RenderSystem::Get()->passTimes();
        if (times.empty()) continue;
        ++frames;
        for (const PassTime& p : times) {
            if (!total.count(p.name)) order.push_back(p.name);
            total[p.name].wallMs += p.wallMs;
            total[p.name].gpuMs += p.gpuMs;
        }
    }
    RenderSystem::Get()->SetPassTiming(false);
    double sum = 0;
    for (auto& [name, t] : total) sum += t.wallMs;
    double n = std::max(frames, 1);
    for (const std::string& name : order) {
        state.counters["ms " + name] = total[name].wallMs / n;
        state.counters["% " + name] = sum > 0 ? 100.0 * total[name].wallMs / sum : 0;
        state.counters["gpu ms " + name] = total[name].gpuMs / n;
    }
    state.counters["ms all passes"] = sum / n;
    World::Get().Reset();
}

// The same frame as BM_DinerRetroEffects with the engine taken out: the diner's draws and passes
// straight to GL.
void BM_BareGlDiner(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    if (!LoadDiner()) {
        state.SkipWithError("the test diner does not load");
        return;
    }
    for (int i = 0; i < 10; ++i) World::Get().Step(1.0 / 60.0);
    {
        BareGlDiner bare;
        std::string error;
        if (!bare.Capture(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        float t = float(Time::time());
        for (int i = 0; i < 10; ++i) bare.DrawFrame(t += 1.0f / 60.0f);
        RenderSystem::Get()->WaitForGpu();
        for (auto _ : state) {
            bare.DrawFrame(t += 1.0f / 60.0f);
            RenderSystem::Get()->WaitForGpu();
            Window::Get()->SwapBuffers();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draws"] = bare.draws();
    }
    World::Get().Reset();
}

void BM_DinerPlain(benchmark::State& state) { Frames(state, false, 0); }
void BM_DinerRetroEffects(benchmark::State& state) { Frames(state, true, 0); }
void BM_DinerRetroEffects100Decals(benchmark::State& state) { Frames(state, true, 100); }
void BM_DinerRetroEffects10kDecals(benchmark::State& state) { Frames(state, true, 10000); }
// The 10,000 marks under a camera that turns a little every frame, as a player looking about:
// nothing drawn last frame can be kept, so this is what the marks cost in a frame of their own.
void BM_DinerRetroEffects10kDecalsTurning(benchmark::State& state) {
    if (!SetUpDiner(state, true, 10000)) return;
    Transform& eye = Camera::main()->transform();
    Quaternion start = eye.rotation();
    float yaw = 0;
    for (auto _ : state) {
        yaw = yaw > 3 ? -3 : yaw + 0.25f;
        eye.SetRotation(Quaternion::Euler(0, yaw, 0) * start);
        Frame();
    }
    state.counters["decals"] = RenderSystem::Get()->stats().decals;
    World::Get().Reset();
}
void BM_DinerRetroEffects5kProps(benchmark::State& state) { Frames(state, true, 0, 5000, state.range(0) != 0); }
void BM_DinerPassTimes(benchmark::State& state) { PassTimes(state, int(state.range(0))); }

}  // namespace

BENCHMARK(BM_BareGlDiner)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DinerPlain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DinerRetroEffects)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DinerRetroEffects100Decals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DinerRetroEffects10kDecals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DinerRetroEffects10kDecalsTurning)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DinerPassTimes)->Arg(0)->Arg(100)->Arg(10000)->ArgName("decals")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DinerRetroEffects5kProps)->Arg(0)->Arg(1)->ArgName("sharedMesh")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv) {
    RegisterEngineTypes();
    RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    RenderSystem::Shutdown();
    Window::Destroy();
    return 0;
}
