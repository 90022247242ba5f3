/*
 * Sets up a small interface for tests and feeds it input made by hand, one frame at a time. SetUp
 * builds the canvas that Element hangs things on. Click, Drag and Tap each turn a gesture into a
 * row of Step calls, and each Step hands over one UIInput and advances the world by a sixtieth of
 * a second.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/render/Draw2D.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "tests/support/EngineScope.h"
#include "tests/support/UILayout.h"

// A 320x180 window with a screen canvas (one unit a pixel) and an event system.
class UITest : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 180;
    EngineScope scope;
    void SetUp() override {
        Canvas::SetScreenSize(W, H);
        UISystem::Register();
        World::Get().CreateObject("EventSystem")->AddComponent<EventSystem>();
        canvasObj = World::Get().CreateObject("Canvas");
        canvasObj->AddComponent<RectTransform>();
        canvas = canvasObj->AddComponent<Canvas>();
    }
    // An element at (x, y) from the window's top left, w x h pixels, under `parent`.
    SceneObject* Element(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
        return TopLeftElement(canvasObj, name, x, y, w, h, parent);
    }
    void Step(const UIInput& in = {}) {
        UISystem::Get().SetInput(in);
        World::Get().Step(1.0 / 60);
        Draw2D::Clear();
    }
    UIInput Mouse(float x, float y, bool held, bool pressed, bool released) {
        UIInput in;
        in.hasMouse = true;
        // The mouse has -1 where a touch has its finger number.
        in.mouse = {-1, {x, y}, held, pressed, released};
        return in;
    }
    // Press and release go in separate frames, so a click takes two steps.
    void Click(float x, float y) {
        Step(Mouse(x, y, true, true, false));
        Step(Mouse(x, y, false, false, true));
    }
    void Drag(float x0, float y0, float x1, float y1, int steps = 5) {
        Step(Mouse(x0, y0, true, true, false));
        // Evenly spaced moves with the button held, the last on the end point: from 0 to 100 in 5
        // steps they are 20, 40, 60, 80 and 100. The release then comes without moving.
        for (int i = 1; i <= steps; ++i)
            Step(Mouse(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, true, false, false));
        Step(Mouse(x1, y1, false, false, true));
    }
    void Tap(int finger, float x, float y) {
        UIInput in;
        in.touches.push_back({finger, {x, y}, true, true, false});
        Step(in);
        in.touches[0] = {finger, {x, y}, false, false, true};
        Step(in);
    }
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};
