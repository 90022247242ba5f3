#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Image.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

// A hidden window with the renderer on it, the engine reset around each test, and helpers to draw a frame
// and look at its pixels. Tests that draw are skipped without a display.
class RenderFixture : public ::testing::Test {
public:
    static constexpr int kWidth = 256, kHeight = 192;

    static Color At(const Image& img, int x, int y) {
        const uint8_t* p = img.pixel(x, y);
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
    }
    static bool Near(Color a, Color b, float tol = 0.02f) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
    }

protected:
    EngineScope scope;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        if (!Window::Get()) {
            WindowSettings s;
            s.width = kWidth;
            s.height = kHeight;
            s.hidden = true;
            s.vsync = false;
            ASSERT_NE(Window::Create(s), nullptr);
        }
        RenderSystem::Options o;
        o.loadPipelineSettings = false;
        ASSERT_NE(RenderSystem::Init(o), nullptr);
        // Magenta outlines and full light, so that the tests' colours come out as they are.
        RenderPipelineSettings::active().outlineColor = Color(1, 0, 1, 1);
        RenderSettings::ambientLight = Color(1, 1, 1, 1);
    }

    // A camera at `pos` looking at `target`, clearing to `bg`.
    Camera* MakeCamera(Vector3 pos, Vector3 target, Color bg = Color::black) {
        SceneObject* o = World::Get().CreateObject("Camera");
        o->tag = "MainCamera";
        o->transform().SetPosition(pos);
        o->transform().LookAt(target);
        Camera* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = bg;
        c->farClipPlane = 100;
        return c;
    }

    static std::shared_ptr<Material> Flat(Color c, const char* shader = "Retro/Unlit") {
        auto m = Material::Create(shader);
        EXPECT_NE(m, nullptr) << shader;
        if (m) m->SetColor(c);
        return m;
    }

    MeshRenderer* MakeBox(Vector3 pos, Vector3 size, std::shared_ptr<Material> mat, int layer = 0) {
        SceneObject* o = World::Get().CreateObject("Box");
        o->SetLayer(layer);
        o->transform().SetPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(MeshBuilder::Box(size));
        r->sharedMaterials = {std::move(mat)};
        return r;
    }

    // Steps one frame (which draws it) and reads it back.
    Image Frame() {
        World::Get().Step(1.0 / 60.0);
        Image img;
        EXPECT_TRUE(RenderSystem::Get()->ReadFrame(img));
        return img;
    }

    // Keeps the picture of this run under the test artefacts folder.
    static void Keep(const Image& img, const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(NG_TEST_ARTIFACTS) / "render";
        std::filesystem::create_directories(dir);
        std::string err;
        EXPECT_TRUE(PngFile::Save(img, (dir / (name + ".png")).string(), &err)) << err;
    }

    static int Count(const Image& img, Color c, float tol = 0.02f) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += Near(At(img, x, y), c, tol);
        return n;
    }
};
