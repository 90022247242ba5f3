#include "UIRenderFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/TextGraphic.h"

namespace {

// Quarters of distinct colours: which way up and which way round a texture lands.
Image Quarters() {
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = img.pixel(x, y);
            bool right = x >= 4, bottom = y >= 4;
            uint32_t c = !bottom ? (right ? 0xff00ff00u : 0xff0000ffu) : (right ? 0xffffffffu : 0xffff0000u);
            p[0] = c & 0xff;
            p[1] = (c >> 8) & 0xff;
            p[2] = (c >> 16) & 0xff;
            p[3] = 255;
        }
    img.Touch();
    return img;
}

}  // namespace

TEST_F(UIRenderTest, TheWindowShowsWhatTheCpuDrawingOfTheSameCommandsShows) {
    Image quarters = Quarters();
    Box("Backdrop", 0, 0, W, H, Color(0.15f, 0.1f, 0.1f));
    auto* raw = Element("Poster", 10, 10, 64, 64)->AddComponent<RawImage>();
    raw->texture = &quarters;
    // Half see-through over the poster's right half.
    Box("Glass", 42, 10, 60, 64, Color(1, 1, 0, 0.5f));
    // A masked list whose rows run past the bottom of their viewport.
    SceneObject* view = Element("View", 120, 10, 120, 60);
    view->AddComponent<RectMask2D>();
    for (int i = 0; i < 5; ++i) Box("Row" + std::to_string(i), 0, 4 + 22.0f * i, 120, 18, i % 2 ? Color(0, 0.6f, 1) : Color(1, 0.5f, 0), view);
    SceneObject* faded = Element("Faded", 10, 90, 236, 90);
    faded->AddComponent<CanvasGroup>()->alpha = 0.6f;
    auto* text = Element("Line", 0, 0, 236, 90, faded)->AddComponent<Text>();
    text->fontSize = 18;
    text->text = "<color=#FF8040>Grill</color> the <size=30>patty</size>\n<color=#40C0FF80>and</color> serve";

    Image gpu = Shot("gpu_vs_cpu");
    Image cpu = CpuReference();
    KeepUI(cpu, "gpu_vs_cpu_reference");

    // The texture: red top left, green top right, blue bottom left, white bottom right.
    EXPECT_TRUE(Close(gpu.pixel(20, 20), 255, 0, 0)) << Rgb(gpu.pixel(20, 20));
    EXPECT_TRUE(Close(gpu.pixel(20, 64), 0, 0, 255)) << Rgb(gpu.pixel(20, 64));
    // Yellow at half over green and over white.
    EXPECT_TRUE(Close(gpu.pixel(60, 20), 128, 255, 0, 3)) << Rgb(gpu.pixel(60, 20));
    EXPECT_TRUE(Close(gpu.pixel(60, 64), 255, 255, 128, 3)) << Rgb(gpu.pixel(60, 64));
    // The mask: nothing of the rows below the viewport's bottom edge at y 70.
    PixelBox rows = FindIn(gpu, 120, 0, 240, H, [](const uint8_t* p) { return p[2] > 200 || p[0] > 200; });
    EXPECT_EQ(rows.y0, 14);
    EXPECT_EQ(rows.y1, 69);

    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t *a = gpu.pixel(x, y), *b = cpu.pixel(x, y);
            differing += std::abs(a[0] - b[0]) > 24 || std::abs(a[1] - b[1]) > 24 || std::abs(a[2] - b[2]) > 24;
        }
    EXPECT_LT(differing, W * H / 1000) << differing << " pixels differ";
}

TEST_F(UIRenderTest, AWorldTextStandsUprightWhereItIsAndBehindWhatIsInFront) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color(0, 0, 0.3f));
    MakeBox({0, 0, 0.3f}, {5, 3, 0.2f}, Flat(Color(0.5f, 0.5f, 0.5f)));  // the whiteboard
    SceneObject* o = World::Get().CreateObject("Board Text");
    o->transform().SetPosition({0, 0.2f, 0});
    auto* t = o->AddComponent<TextMeshWorld>();
    t->fontSize = 0.8f;
    t->rectSize = {3, 1};
    t->alignment = TextAnchor::MiddleCenter;
    t->text = "<color=#FF0000>TT</color><color=#00FF00>LL</color>";
    Image img = Shot("world_text");
    auto red = [](const uint8_t* p) { return p[0] > 180 && p[1] < 70 && p[2] < 70; };
    auto green = [](const uint8_t* p) { return p[1] > 180 && p[0] < 70 && p[2] < 70; };
    PixelBox r = FindPixels(img, red), g = FindPixels(img, green);
    ASSERT_GT(r.count, 50);
    ASSERT_GT(g.count, 50);
    EXPECT_LT(r.x1, g.x0);  // read from the left, not mirrored
    Vector3 mid = Camera::main()->WorldToScreenPoint({0, 0.2f, 0});
    EXPECT_NEAR((r.x0 + g.x1) * 0.5f, mid.x, 4);
    EXPECT_NEAR((r.y0 + g.y1) * 0.5f, H - 1 - mid.y, 4);
    // Upright: the T's bar is at its top, the L's foot at its bottom.
    auto rows = [&](const PixelBox& b, auto pred, bool upper) {
        int h = b.height() / 4;
        return upper ? FindIn(img, b.x0, b.y0, b.x1 + 1, b.y0 + h, pred).count : FindIn(img, b.x0, b.y1 + 1 - h, b.x1 + 1, b.y1 + 1, pred).count;
    };
    EXPECT_GT(rows(r, red, true), rows(r, red, false) * 2);
    EXPECT_GT(rows(g, green, false), rows(g, green, true) * 2);

    // A box between the camera and the Ls hides them.
    MakeBox({0.7f, 0.2f, -1}, {1.6f, 1.5f, 0.2f}, Flat(Color(0.2f, 0.2f, 0.2f)));
    Image hidden = Shot("world_text_behind");
    EXPECT_EQ(FindPixels(hidden, green).count, 0);
    EXPECT_GT(FindPixels(hidden, red).count, r.count / 2);
}

TEST_F(UIRenderTest, TheInterfaceStaysSharpOverALowResolutionScene) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color(0.2f, 0, 0));
    MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(0, 0, 0.6f)));
    RenderPipelineSettings::active().SetRenderScale(0.25f);
    auto* t = Element("Hint", 8, 8, 240, 40)->AddComponent<Text>();
    t->fontSize = 18;
    t->text = "Press E to flip";
    Box("Cursor", 127, 95, 2, 2, Color(1, 1, 1));
    Image img = Shot("ui_over_quarter_scene");
    // The scene comes in 4x4 blocks; the text and the two-pixel cursor keep the window's pixels.
    Image cpu = CpuReference();
    auto white = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
    PixelBox cursor = FindIn(img, 120, 88, 136, 104, white);
    EXPECT_EQ(cursor.x0, 127);
    EXPECT_EQ(cursor.count, 4);
    int mismatched = 0, ink = 0;
    for (int y = 8; y < 48; ++y)
        for (int x = 8; x < 248; ++x) {
            bool a = white(img.pixel(x, y)), b = white(cpu.pixel(x, y));
            ink += b;
            mismatched += a != b;
        }
    EXPECT_GT(ink, 150);
    EXPECT_LT(mismatched, ink / 20) << mismatched;
}
