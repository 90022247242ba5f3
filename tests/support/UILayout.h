#pragma once
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

// An interface element at (x, y) from the window's top left, w x h pixels, under `parent` (or
// straight under `canvas`).
inline SceneObject* TopLeftElement(SceneObject* canvas, const std::string& name, float x, float y, float w, float h,
                                   SceneObject* parent = nullptr) {
    SceneObject* o = World::Get().CreateObject(name, &(parent ? parent : canvas)->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {w, h};
    return o;
}
