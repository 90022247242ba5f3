#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInputFeeder.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/engine/ui/SoftRaster.h"
#include "tests/support/UILayout.h"

// The interface as the game runs it: injected device events go through the input system and
// the UI's input feeder, the UI submits its 2D commands and the renderer draws them into the
// hidden window, whose pixels the tests read back. One canvas unit is one window pixel.
class UIRenderTest : public RenderFixture {
protected:
    static constexpr int W = kWidth, H = kHeight;

    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The app's order: input first, then the UI, then the renderer that draws what the UI submitted.
        for (EngineSystem* s : {(EngineSystem*)&InputDriver::Get(), (EngineSystem*)&UISystem::Get(),
                                (EngineSystem*)RenderSystem::Get()}) {
            World::Get().RemoveSystem(s);
            World::Get().AddSystem(s);
        }
        UIInputFeeder::Install();
        FontLibrary::EnsureLoaded();
        Canvas::SetScreenSize(Window::Get()->drawableWidth(), Window::Get()->drawableHeight());
        ASSERT_EQ(Window::Get()->drawableWidth(), W);
        ASSERT_EQ(Window::Get()->drawableHeight(), H);
        events = World::Get().CreateObject("EventSystem")->AddComponent<EventSystem>();
        canvasObj = World::Get().CreateObject("Canvas");
        canvasObj->AddComponent<RectTransform>();
        canvasObj->AddComponent<Canvas>();
    }

    // An element at (x, y) from the window's top left, w x h pixels, under `parent`.
    SceneObject* Element(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
        return TopLeftElement(canvasObj, name, x, y, w, h, parent);
    }
    UIImage* Box(const std::string& name, float x, float y, float w, float h, Color c, SceneObject* parent = nullptr) {
        auto* img = Element(name, x, y, w, h, parent)->AddComponent<UIImage>();
        img->color = c;
        return img;
    }

    // Devices count y from the bottom of the window; the tests think in rows from the top.
    static Vector2 DevicePoint(float x, float y) { return {x, float(H) - y}; }

    // The frame as the GPU drew it, kept as a picture of the run under `name` when given.
    Image Shot(const std::string& name = "") {
        Image img = Frame();
        if (!name.empty()) KeepUI(img, name);
        return img;
    }
    // The same frame's commands drawn on the CPU.
    static Image CpuReference() {
        std::vector<DrawCmd2D> cmds;
        UISystem::Get().Draw(cmds);
        return RasterizeScreen(cmds, W, H);
    }

    static void KeepUI(const Image& img, const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(NG_TEST_ARTIFACTS) / "ui_render";
        std::filesystem::create_directories(dir);
        std::string err;
        EXPECT_TRUE(PngFile::Save(img, (dir / (name + ".png")).string(), &err)) << err;
    }

    // Pixels of the window rectangle [x0, x1) x [y0, y1) (rows from the top) matching `pred`.
    template <class F> static PixelBox FindIn(const Image& img, int x0, int y0, int x1, int y1, F&& pred) {
        PixelBox b;
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
                if (pred(img.pixel(x, y))) {
                    b.x0 = std::min(b.x0, x); b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y); b.y1 = std::max(b.y1, y);
                    ++b.count;
                }
        return b;
    }
    static bool Close(const uint8_t* p, int r, int g, int b, int tol = 12) {
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
    static std::string Rgb(const uint8_t* p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }

    EventSystem* events = nullptr;
    SceneObject* canvasObj = nullptr;
};
