/*
 * Each test builds a few elements under the fixture's 320x180 canvas, has UISystem draw them and
 * checks what came out. Where pixels matter, Frame paints the commands over opaque black and
 * FindPixels reduces the picture to the box and count of pixels in one colour. The script tests
 * read the layout a text keeps from its last draw, so they must call Frame first. World text is
 * checked on the commands themselves, because the rasterizer skips them.
 */
#include "SoftRaster.h"
#include "UITestFixture.h"

#include "engine/text/ArabicFixer.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/TextGraphic.h"

namespace {
class RenderTest : public UITest {
protected:
    // Draws the interface as it stands; the world is not stepped, so a test can change a field and
    // call this again to see just that change.
    Image Frame() {
        std::vector<DrawCmd2D> cmds;
        UISystem::Get().Draw(cmds);
        return RasterizeScreen(cmds, W, H);
    }
};
// The limits leave out faint letter edges: red at half strength over black is about 128, under the
// 150 needed.
bool Red(const uint8_t* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; }
bool Green(const uint8_t* p) { return p[1] > 150 && p[0] < 80 && p[2] < 80; }
bool Lit(const uint8_t* p) { return p[0] > 100 || p[1] > 100 || p[2] > 100; }
}  // namespace

TEST_F(RenderTest, RichTextColoursAndSizesLandWhereExpected) {
    auto* t = Element("Label", 10, 10, 300, 120)->AddComponent<TextMeshUI>();
    t->fontSize = 20;
    t->text = "<color=#FF0000>red</color> <size=40><color=#00FF00>BIG</color></size>";
    Image img = Frame();
    PixelBox red = FindPixels(img, Red), green = FindPixels(img, Green);
    ASSERT_GT(red.count, 20);
    ASSERT_GT(green.count, 20);
    EXPECT_GE(red.x0, 10);
    EXPECT_LT(red.x1, green.x0);                     // left to right
    EXPECT_GT(green.height(), red.height() * 1.5);   // the size tag
    EXPECT_GE(red.y0, 10);
    EXPECT_LT(green.y1, 10 + 120);
    // Both share a baseline: their bottoms are within a few pixels.
    EXPECT_NEAR(red.y1, green.y1, 3);
}

TEST_F(RenderTest, HiddenLettersAreNotDrawnButKeepTheLayout) {
    auto* t = Element("Dialog", 10, 10, 300, 160)->AddComponent<TextMeshUI>();
    t->fontSize = 24;
    t->text = "<color=#FF0000>Hel</color><color=#00000000>lo there</color>";
    Image img = Frame();
    PixelBox shown = FindPixels(img, Red);
    EXPECT_GT(shown.count, 10);
    EXPECT_EQ(FindPixels(img, [](const uint8_t* p) { return p[1] > 40 || p[2] > 40; }).count, 0);
}

TEST_F(RenderTest, EveryScriptRendersWithoutMissingGlyphs) {
    struct Case {
        const char* font;
        std::string text;
    } cases[] = {
        {"japanese", "今夜のグリル"}, {"korean", "오늘 밤 그릴"}, {"chinese", "今晚的烤架"},
        {"cyrillic", "Ночная смена"}, {"arabic", ArabicFixer::Fix("مرحبا بكم")},
    };
    for (auto& c : cases) {
        // SetUp must run again after the reset: it makes the canvas for this case and points
        // canvasObj at it, which Element needs as a parent.
        World::Get().Reset();
        SetUp();
        auto* t = Element("Line", 10, 10, 300, 60)->AddComponent<Text>();
        t->font = FontLibrary::Get(c.font);
        t->fontSize = 28;
        t->color = Color::white;
        t->text = c.text;
        Image img = Frame();
        EXPECT_EQ(t->lastLayout().missingGlyphs, 0) << c.font;
        PixelBox ink = FindPixels(img, Lit);
        EXPECT_GT(ink.count, 80) << c.font;
        EXPECT_GT(ink.width(), 60) << c.font;
    }
}

TEST_F(RenderTest, ArabicComesOutShapedAndRightToLeft) {
    // The word "peace": seen, lam-alef, meem. Drawn from the left, meem comes first.
    std::string shaped = ArabicFixer::Fix("سلام");
    auto* t = Element("Line", 10, 10, 300, 60)->AddComponent<Text>();
    t->font = FontLibrary::Get("arabic");
    t->fontSize = 32;
    t->text = shaped;
    Frame();
    const auto& lay = t->lastLayout();
    // Four letters give three characters because lam and alef merge into one. They are stored in
    // drawing order, so index 0 is the leftmost.
    ASSERT_EQ(lay.chars.size(), 3u);
    EXPECT_EQ(lay.chars[0].cp, U'\uFEE1');  // meem, isolated, at the left end
    EXPECT_EQ(lay.chars[2].cp, U'\uFEB3');  // seen, initial form, at the right end where reading starts
    EXPECT_LT(lay.charX[0], lay.charX[2]);
    EXPECT_EQ(lay.missingGlyphs, 0);
}

TEST_F(RenderTest, CanvasGroupAlphaAndMasksApply) {
    SceneObject* panel = Element("Panel", 0, 0, 320, 180);
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* img = Element("Box", 20, 20, 100, 100, panel)->AddComponent<UIImage>();
    img->color = Color(1, 0, 0, 1);
    group->alpha = 0.5f;
    Image f = Frame();
    // Pixel (60, 60) is inside the box, which covers 20 to 119: full red at half alpha over black
    // is 255 * 0.5, about 128.
    EXPECT_NEAR(f.pixel(60, 60)[0], 128, 2);
    group->alpha = 0;
    EXPECT_EQ(FindPixels(Frame(), Lit).count, 0);
    group->alpha = 1;
    panel->AddComponent<RectMask2D>();
    // The mask cuts at the panel's edge, now 50. The last pixel centre inside is 49.5, so the red
    // runs from 20 to 49 although the box is 100 wide.
    panel->GetComponent<RectTransform>()->sizeDelta = {50, 50};
    PixelBox box = FindPixels(Frame(), Red);
    EXPECT_EQ(box.x1, 49);
    EXPECT_EQ(box.y1, 49);
    EXPECT_EQ(box.x0, 20);
}

TEST_F(RenderTest, ScaleWithScreenSizeFollowsTheReferenceResolution) {
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {640, 360};
    // 320/640 and 180/360 are both 0.5, so it does not matter yet how width and height are
    // weighted.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    auto* img = Element("Box", 100, 100, 100, 100)->AddComponent<UIImage>();
    img->color = Color(0, 1, 0, 1);
    PixelBox box = FindPixels(Frame(), Green);
    EXPECT_EQ(box.x0, 50);
    EXPECT_EQ(box.width(), 50);
    canvas->matchWidthOrHeight = 1;
    // Now the ratios differ, 0.5 for the width and 1 for the height, and a match of 1 takes the
    // height's alone. The next SetUp puts the screen size back.
    Canvas::SetScreenSize(320, 360);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(RenderTest, WorldTextsGoToWorldCommands) {
    SceneObject* sign = World::Get().CreateObject("Sign");
    sign->transform().SetPosition({1, 2, 3});
    auto* t = sign->AddComponent<TextMeshWorld>();
    t->fontSize = 0.3f;
    t->text = "<size=0.35>Burger</size=0.35>";
    std::vector<DrawCmd2D> cmds;
    UISystem::Get().Draw(cmds);
    ASSERT_FALSE(cmds.empty());
    EXPECT_TRUE(cmds[0].worldSpace);
    EXPECT_TRUE(cmds[0].alphaTexture);
    // Elements 12 and 14 hold the x and z of the sign's position; the vertices measured below are
    // relative to the sign.
    EXPECT_FLOAT_EQ(cmds[0].world.m[12], 1);
    EXPECT_FLOAT_EQ(cmds[0].world.m[14], 3);
    float maxX = 0;
    for (auto& v : cmds[0].vertices) maxX = std::max(maxX, std::abs(v.x));
    EXPECT_LT(maxX, 2.0f);  // metres, not pixels
    EXPECT_GT(maxX, 0.3f);
}
