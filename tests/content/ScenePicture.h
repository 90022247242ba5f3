#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ShippedScene.h"
#include "engine/core/Image.h"
#include "engine/loc/Localization.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UISystem.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/story/DialogController.h"
#include "game/ui/UIController.h"

// Shipped scenes drawn as a player sees them, through the game's own render pipeline. The
// pictures are kept under the test artefacts for a person to look at.
class ScenePicture : public ShippedScene {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        if (!Window::Get()) {
            // The size the settings' resolution picks on the test display, so that the frame read
            // back is the whole of what the interface lays out.
            WindowSettings s;
            s.width = 1280;
            s.height = 720;
            s.hidden = true;
            s.vsync = false;
            ASSERT_NE(Window::Create(s), nullptr);
        }
        // World texts (the order board, the switch box) are drawn by the interface before the frame.
        FontLibrary::EnsureLoaded();
        Localization::Initialize();
        UISystem::Register();
        ASSERT_NE(RenderSystem::Init(), nullptr);
    }

    void TearDown() override {
        // The scene's meshes and textures go while the renderer is still up.
        World::Get().Reset();
        RenderSystem::Shutdown();
    }

    // The frames run while it lives are not drawn: for the waits between pictures. They nest: the
    // renderer comes back when the outermost one ends, and the interface's drawing queued in the
    // frames nobody drew is dropped, or the next picture would show every one of them at once.
    struct Undrawn {
        Undrawn() {
            if (depth()++ == 0) World::Get().RemoveSystem(RenderSystem::Get());
        }
        ~Undrawn() {
            if (--depth() != 0) return;
            Draw2D::Clear();
            World::Get().AddSystem(RenderSystem::Get());
        }
        static int& depth() {
            static int d = 0;
            return d;
        }
    };
    // Long waits under a covered screen (the end's sounds, the credits): coarse frames, not drawn.
    static bool SkipUntil(const std::function<bool()>& done, float seconds) {
        Undrawn waiting;
        for (int i = 0; i < int(seconds / 0.1f) && !done(); ++i) World::Get().Step(0.1);
        return done();
    }

    Image Shot(const std::string& name) {
        Frame();
        Image img;
        EXPECT_TRUE(RenderSystem::Get()->ReadFrame(img));
        std::filesystem::path dir = std::filesystem::path(NG_TEST_ARTIFACTS) / "content";
        std::filesystem::create_directories(dir);
        std::string err;
        EXPECT_TRUE(PngFile::Save(img, (dir / (name + ".png")).string(), &err)) << err;
        return img;
    }

    static size_t Colours(const Image& img) {
        std::set<uint32_t> seen;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2) {
                const uint8_t* p = img.pixel(x, y);
                seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        return seen.size();
    }

    // Mean brightness of the picture, 0 to 255.
    static double Brightness(const Image& img) {
        double sum = 0;
        size_t n = 0;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2, ++n) {
                const uint8_t* p = img.pixel(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return n ? sum / double(n) : 0;
    }

    // The screen box of a world text's rectangle in picture pixels (y down from the top).
    struct Box {
        int x0, y0, x1, y1;
    };
    Box ScreenBox(const TextMeshWorld& text, int width, int height) const {
        UIRect r = text.worldRect();
        Matrix4x4 m = text.transform().localToWorldMatrix();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Vector2 c : {Vector2(r.x, r.y), Vector2(r.xMax(), r.y), Vector2(r.x, r.yMax()), Vector2(r.xMax(), r.yMax())}) {
            Vector3 s = camera->WorldToScreenPoint(m.MultiplyPoint(Vector3(c.x, c.y, 0)));
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
            y0 = std::min(y0, float(height) - s.y), y1 = std::max(y1, float(height) - s.y);
        }
        return {std::clamp(int(x0), 0, width - 1), std::clamp(int(y0), 0, height - 1), std::clamp(int(x1), 0, width - 1),
                std::clamp(int(y1), 0, height - 1)};
    }

    // The screen box of a renderer's bounds in picture pixels, `inset` of its width and height in
    // from each side.
    Box RendererBox(const MeshRenderer& r, const Image& img, float insetX = 0, float insetY = 0) const {
        const Bounds b = r.bounds();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float dx : {-1.0f, 1.0f})
            for (float dy : {-1.0f, 1.0f})
                for (float dz : {-1.0f, 1.0f}) {
                    const Vector3 sp = camera->WorldToScreenPoint(b.center + Vector3(dx * b.extents.x, dy * b.extents.y, dz * b.extents.z));
                    x0 = std::min(x0, sp.x), x1 = std::max(x1, sp.x);
                    y0 = std::min(y0, float(img.height) - sp.y), y1 = std::max(y1, float(img.height) - sp.y);
                }
        const float ix = (x1 - x0) * insetX, iy = (y1 - y0) * insetY;
        return {std::clamp(int(x0 + ix), 0, img.width - 1), std::clamp(int(y0 + iy), 0, img.height - 1),
                std::clamp(int(x1 - ix), 0, img.width - 1), std::clamp(int(y1 - iy), 0, img.height - 1)};
    }

    using Ink = std::function<bool(int x, int y)>;
    // The rows of a box with letters in them, gathered into the runs (top, bottom) that lines of
    // letters make.
    static std::vector<std::pair<int, int>> InkLines(const Box& box, const Ink& ink) {
        std::vector<std::pair<int, int>> lines;
        for (int y = box.y0; y <= box.y1; ++y) {
            int n = 0;
            for (int x = box.x0; x <= box.x1; ++x) n += ink(x, y);
            if (n < 3) continue;
            if (!lines.empty() && y - lines.back().second <= 2) lines.back().second = y;
            else lines.push_back({y, y});
        }
        return lines;
    }
    // Across the middle of a line of letters their strokes and the gaps between them alternate:
    // how many strokes begin there.
    static int StrokesAcross(const Box& box, const Ink& ink, int top, int bottom) {
        int strokes = 0;
        bool before = false;
        for (int x = box.x0; x <= box.x1; ++x) {
            const bool now = ink(x, (top + bottom) / 2) || ink(x, (top + bottom) / 2 + 1);
            strokes += now && !before;
            before = now;
        }
        return strokes;
    }

    static int Luma(const Image& img, int x, int y) {
        const uint8_t* p = img.pixel(x, y);
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    }

    // Dark writing on a light ground inside a screen box: how many pixels are ink (under 55% of the
    // brightest tenth), how many of them split a scene pixel (the scene is drawn at half the
    // window's size, so one covers an even and the next odd column: writing that splits one is
    // sharper than the scene), how many lie in the lower 55% of the box, and the ink's extent.
    struct Writing {
        int ink = 0, split = 0, lower = 0, left = 0, right = 0;
    };
    static Writing WritingIn(const Image& img, const Box& box) {
        std::vector<int> lumas;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) lumas.push_back(Luma(img, x, y));
        std::sort(lumas.begin(), lumas.end());
        const int white = lumas[lumas.size() * 9 / 10];
        Writing w;
        w.left = box.x1, w.right = box.x0;
        const int lower = box.y0 + (box.y1 - box.y0) * 45 / 100;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) {
                if (Luma(img, x, y) > white * 11 / 20) continue;
                ++w.ink;
                if (y >= lower) ++w.lower;
                w.left = std::min(w.left, x), w.right = std::max(w.right, x);
                if (x % 2 == 0 && x + 1 <= box.x1 && std::abs(Luma(img, x, y) - Luma(img, x + 1, y)) > white / 5) ++w.split;
            }
        return w;
    }

    // The screen box of an interface element in picture pixels (y down from the top).
    Box UIBox(const Image& img, const std::string& path) const {
        SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        if (!rt) return {0, 0, 0, 0};
        const UIRect r = rt->rect();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Vector2 c : {Vector2(r.x, r.y), Vector2(r.xMax(), r.y), Vector2(r.x, r.yMax()), Vector2(r.xMax(), r.yMax())}) {
            Vector2 s = rt->screenMatrix() * c;
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
            y0 = std::min(y0, float(img.height) - s.y), y1 = std::max(y1, float(img.height) - s.y);
        }
        return {std::clamp(int(x0), 0, img.width - 1), std::clamp(int(y0), 0, img.height - 1), std::clamp(int(x1), 0, img.width - 1),
                std::clamp(int(y1), 0, img.height - 1)};
    }
    // Pixels of an interface element that stand out from its ground (its median brightness) by
    // more than a quarter of the full range: its writing or its marks.
    int Strokes(const Image& img, const std::string& path) const {
        const Box b = UIBox(img, path);
        std::vector<int> lumas;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) lumas.push_back(Luma(img, x, y));
        if (lumas.empty()) return 0;
        std::nth_element(lumas.begin(), lumas.begin() + lumas.size() / 2, lumas.end());
        const int ground = lumas[lumas.size() / 2];
        int n = 0;
        for (int l : lumas) n += std::abs(l - ground) > 64;
        return n;
    }

    // A story guest of night `day` at the counter, pressed: its ordering dialog runs.
    Customer* StoryGuestSpeaking(int day) {
        // The shift has begun: the main menu is put away, as its start button does.
        if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
        GameManager::instance->gameMode = GameModes::Story;
        GameManager::instance->currentDay = day;
        CustomersController::instance->SpawnCustomer();
        Customer* c = CustomersController::instance->GetCurrentCustomer();
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        Undrawn walkingInAndTalking;
        for (int i = 0; i < 60 * 40 && !c->isFollowingWithTheHead(); ++i) Frame();
        StandAt(-0.6f, 1.05f, 0);
        LookAt(c->headRotate->position());
        Click(kLeft);
        Seconds(2);
        EXPECT_TRUE(DialogController::instance->isDialogActive()) << "pressing the guest started no dialog";
        return c;
    }

    // Stands at (x, z), looks at the object at `path` and keeps the picture; the view must show
    // more than a few flat colours, and the object must be outlined when it is one the player can point at.
    void View(const std::string& name, float x, float z, float yaw, const std::string& path, bool pointable) {
        SCOPED_TRACE(name);
        StandAt(x, z, yaw);
        SceneObject* target = Find(path);
        ASSERT_NE(target, nullptr) << path;
        LookAt(target->transform().position());
        Frame(2);
        Image img = Shot(name);
        EXPECT_GT(RenderSystem::Get()->stats().renderers, 5);
        EXPECT_GT(Colours(img), 40u) << "the view is nearly one colour";
        if (pointable) {
            EXPECT_GE(RenderSystem::Get()->stats().outlined, 1) << path << " pointed at is not outlined";
        }
    }
};

// Text on the black fade screen: rows that hold lit pixels, gathered into bands (one band a line
// of text), and whether anything lit touches the picture's left or right edge.
struct TextOnBlack {
    int bands = 0;
    int litRows = 0;
    bool touchesSide = false;
    bool highlighted = false;  // the highlight colour of the credited names shows
};

inline TextOnBlack ReadTextOnBlack(const Image& img) {
    TextOnBlack r;
    const int margin = img.width / 50;
    bool inBand = false;
    for (int y = 0; y < img.height; ++y) {
        bool lit = false;
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.pixel(x, y);
            if (p[0] + p[1] + p[2] < 3 * 90) continue;
            lit = true;
            if (x < margin || x >= img.width - margin) r.touchesSide = true;
            if (p[0] > 200 && p[1] > 150 && p[1] < 230 && p[2] < 120) r.highlighted = true;
        }
        r.litRows += lit;
        if (lit && !inBand) ++r.bands;
        inBand = lit;
    }
    return r;
}
