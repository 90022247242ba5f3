// Laying out and drawing 200 rich-text lines per frame, as a screen full of dialog, whiteboard
// and console texts would.
#include <benchmark/benchmark.h>

#include "engine/render/Draw2D.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

namespace {
std::vector<TextMeshUI*> MakeLines(int n) {
    World::Get().Reset();
    Canvas::SetScreenSize(1920, 1080);
    SceneObject* c = World::Get().CreateObject("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    std::vector<TextMeshUI*> lines;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = World::Get().CreateObject("Line", &c->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = {10.0f + float(i % 2) * 900, -10.0f - float(i / 2) * 10};
        rt->sizeDelta = {880, 40};
        auto* t = o->AddComponent<TextMeshUI>();
        t->fontSize = 18;
        lines.push_back(t);
    }
    return lines;
}

std::string Line(int i, int frame) {
    return "<color=#FFC749>" + std::to_string(frame) + ":" + std::to_string(i) +
           "</color> Burger <size=0.5><color=#FF0000FF>\u2022 </color></size>Ketchup <size=12>Mustard</size=12> "
           "<color=#FFFFFF>The grill is hot</color><color=#00000000>, take care</color>";
}

// Every line changes every frame: full layout and drawing.
void BM_RichTextLinesChanging(benchmark::State& state) {
    auto lines = MakeLines(int(state.range(0)));
    std::vector<DrawCmd2D> cmds;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < lines.size(); ++i) lines[i]->text = Line(int(i), frame);
        cmds.clear();
        UISystem::Get().Draw(cmds);
        benchmark::DoNotOptimize(cmds.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RichTextLinesChanging)->Arg(200)->Unit(benchmark::kMillisecond);

// The same lines unchanged: kept layouts, only drawing.
void BM_RichTextLinesSteady(benchmark::State& state) {
    auto lines = MakeLines(int(state.range(0)));
    for (size_t i = 0; i < lines.size(); ++i) lines[i]->text = Line(int(i), 0);
    std::vector<DrawCmd2D> cmds;
    for (auto _ : state) {
        cmds.clear();
        UISystem::Get().Draw(cmds);
        benchmark::DoNotOptimize(cmds.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RichTextLinesSteady)->Arg(200)->Unit(benchmark::kMillisecond);

// 200 small images on a screen canvas, in chains `depth` long (each image a child of the one
// before, a little inside it); depth 1 puts them all straight under the canvas.
void MakeImages(int count, int depth) {
    World::Get().Reset();
    Canvas::SetScreenSize(1920, 1080);
    SceneObject* c = World::Get().CreateObject("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    Transform* parent = &c->transform();
    for (int i = 0; i < count; ++i) {
        if (i % depth == 0) parent = &c->transform();
        SceneObject* o = World::Get().CreateObject("Image", parent);
        auto* rt = o->AddComponent<RectTransform>();
        bool top = parent == &c->transform();
        rt->anchorMin = rt->anchorMax = top ? Vector2(0, 1) : Vector2(0.5f, 0.5f);
        rt->anchoredPosition = top ? Vector2(40.0f + float(i % 40) * 46, -40.0f - float(i / 40) * 200) : Vector2(1, -1);
        rt->sizeDelta = {40, 40};
        o->AddComponent<UIImage>()->color = Color(1, 1, 1, 0.5f);
        parent = &o->transform();
    }
}

// A frame of the interface: layout, input (the pointer's hit test) and drawing.
void BM_NestedImages(benchmark::State& state) {
    MakeImages(200, int(state.range(0)));
    std::vector<DrawCmd2D> cmds;
    for (auto _ : state) {
        cmds.clear();
        UISystem::Get().BeginFrame();
        benchmark::DoNotOptimize(UISystem::Get().Raycast(Vector2(500, 500)));
        UISystem::Get().Draw(cmds);
        benchmark::DoNotOptimize(cmds.data());
    }
    World::Get().Reset();
}
BENCHMARK(BM_NestedImages)->Arg(1)->Arg(16)->ArgName("depth")->Unit(benchmark::kMicrosecond);
}  // namespace
