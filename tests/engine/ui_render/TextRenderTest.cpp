#include "UIRenderFixture.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/TextGraphic.h"

namespace {

bool Ink(const uint8_t* p) { return p[0] > 90 || p[1] > 90 || p[2] > 90; }

// The window rectangle covered by the layout's glyph quads of one colour, for a text box whose
// top left is at (left, top).
PixelBox QuadsOf(const TextLayoutResult& lay, float left, float top, Color c) {
    PixelBox b;
    for (const TextQuad& q : lay.quads) {
        if (std::fabs(q.color.r - c.r) > 0.01f || std::fabs(q.color.g - c.g) > 0.01f || std::fabs(q.color.b - c.b) > 0.01f)
            continue;
        b.x0 = std::min(b.x0, int(std::floor(left + q.x0)));
        b.y0 = std::min(b.y0, int(std::floor(top + q.y0)));
        b.x1 = std::max(b.x1, int(std::ceil(left + q.x1)) - 1);
        b.y1 = std::max(b.y1, int(std::ceil(top + q.y1)) - 1);
        ++b.count;
    }
    return b;
}

}  // namespace

TEST_F(UIRenderTest, RichTextColoursAndSizesLandWhereTheLayoutPutsThem) {
    const float left = 8, top = 20;
    auto* t = Element("Order", left, top, 240, 100)->AddComponent<TextMeshUI>();
    t->fontSize = 20;
    t->color = Color::white;
    t->text = "<color=#FF0000>Bun</color> <color=#0000FF>Egg</color> <size=40><color=#00FF00>HOT</color></size=40>";
    Image img = Shot("rich_text");
    const TextLayoutResult& lay = t->lastLayout();
    ASSERT_EQ(lay.lines.size(), 1u);

    struct Run {
        const char* name;
        Color color;
        int r, g, b;
    } runs[] = {{"red", Color(1, 0, 0), 255, 0, 0}, {"blue", Color(0, 0, 1), 0, 0, 255}, {"green", Color(0, 1, 0), 0, 255, 0}};
    std::vector<PixelBox> ink;
    for (const Run& run : runs) {
        PixelBox want = QuadsOf(lay, left, top, run.color);
        ASSERT_EQ(want.count, 3) << run.name;
        // Only the glyphs' cores: edges blend with the black behind them.
        PixelBox got = FindPixels(img, [&](const uint8_t* p) { return Close(p, run.r, run.g, run.b, 60); });
        ASSERT_GT(got.count, 30) << run.name;
        EXPECT_GE(got.x0, want.x0 - 1) << run.name;
        EXPECT_LE(got.x1, want.x1 + 1) << run.name;
        EXPECT_GE(got.y0, want.y0 - 1) << run.name;
        EXPECT_LE(got.y1, want.y1 + 1) << run.name;
        EXPECT_GT(got.width(), want.width() * 0.7) << run.name;
        EXPECT_GT(got.height(), want.height() * 0.6) << run.name;
        ink.push_back(got);
    }
    EXPECT_LT(ink[0].x1, ink[1].x0);  // left to right as written
    EXPECT_LT(ink[1].x1, ink[2].x0);
    EXPECT_GT(ink[2].height(), ink[0].height() * 1.6);  // the size tag doubles the letters
    EXPECT_NEAR(ink[0].y1, ink[2].y1, 2);               // on one baseline
    EXPECT_NEAR(ink[0].y1, top + lay.lines[0].baseline, 2);
}

TEST_F(UIRenderTest, HalfTransparentColourTagsBlendWithWhatIsBehind) {
    Box("Board", 0, 0, W, H, Color(0, 0, 1));
    auto* t = Element("Note", 8, 20, 240, 100)->AddComponent<Text>();
    t->fontSize = 48;
    t->text = "<color=#FFFF0080>III</color>";
    Image img = Shot("rich_text_alpha");
    // Yellow at half over blue: the strokes' middles are an even mix.
    PixelBox mixed = FindPixels(img, [](const uint8_t* p) { return Close(p, 128, 128, 127, 6); });
    PixelBox opaque = FindPixels(img, [](const uint8_t* p) { return p[0] > 200 && p[1] > 200; });
    EXPECT_GT(mixed.count, 60) << Rgb(img.pixel(W / 2, H / 2));
    EXPECT_EQ(opaque.count, 0);
}

TEST_F(UIRenderTest, EveryScriptDrawsRealGlyphs) {
    struct Case {
        const char* font;
        std::string text;
        bool missing;  // no shipped font writes Ethiopic: the line shows its box glyph
    } cases[] = {
        {"japanese", "今夜のグリル", false},
        {"korean", "오늘 밤 그릴", false},
        {"chinese", "今晚的烤架", false},
        {"cyrillic", "Ночная смена", false},
        {"arabic", ArabicFixer::Fix("مرحبا بكم"), false},
        {"default", "ሰላም ለዓለም", true},
    };
    const float rowH = 30;
    std::vector<Text*> lines;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* t = Element(cases[i].font, 10, 6 + rowH * i, 236, rowH)->AddComponent<Text>();
        t->font = FontLibrary::Get(cases[i].font);
        ASSERT_NE(t->font, nullptr) << cases[i].font;
        t->fontSize = 22;
        t->text = cases[i].text;
        lines.push_back(t);
    }
    Image img = Shot("scripts");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TextLayoutResult& lay = lines[i]->lastLayout();
        int top = int(6 + rowH * i);
        PixelBox ink = FindIn(img, 10, top, 246, top + int(rowH), Ink);
        EXPECT_GT(ink.count, 120) << c.font;
        EXPECT_GT(ink.width(), lay.contentWidth * 0.8f) << c.font;
        if (c.missing) {
            EXPECT_GT(lay.missingGlyphs, 0) << c.font;
        } else {
            EXPECT_EQ(lay.missingGlyphs, 0) << c.font;
        }
        // A missing glyph is the same box for every character; real letters differ in how much
        // ink they leave.
        int least = 1 << 30, most = 0;
        for (const TextQuad& q : lay.quads) {
            int n = FindIn(img, int(10 + q.x0), int(top + q.y0), int(std::ceil(10 + q.x1)), int(std::ceil(top + q.y1)), Ink).count;
            least = std::min(least, n);
            most = std::max(most, n);
        }
        ASSERT_GT(least, 0) << c.font << ": a glyph left no ink";
        if (c.missing) {
            EXPECT_LT(most, least * 1.2) << c.font;
        } else {
            EXPECT_GT(most, least * 1.4) << c.font;
        }
    }
}

TEST_F(UIRenderTest, ArabicIsJoinedAndReadsFromTheRight) {
    // "Welcome": meem is the first letter written, so it is drawn rightmost in its initial form;
    // the last word's three letters join into one stroke.
    const float left = 20, top = 40;
    auto* t = Element("Greeting", left, top, 216, 60)->AddComponent<Text>();
    t->font = FontLibrary::Get("arabic");
    t->fontSize = 40;
    t->text = ArabicFixer::Fix("مرحبا بكم");
    Image img = Shot("arabic");
    const TextLayoutResult& lay = t->lastLayout();
    ASSERT_EQ(lay.missingGlyphs, 0);
    ASSERT_EQ(lay.chars.size(), 9u);
    for (const RichChar& ch : lay.chars) {
        if (ch.cp == U' ') continue;
        EXPECT_TRUE(ch.cp >= 0xFE70 && ch.cp <= 0xFEFF) << std::hex << uint32_t(ch.cp) << ": not a presentation form";
    }

    // Visual order: "بكم" (meem final, kaf medial, beh initial), a space, "مرحبا" ending in meem initial.
    EXPECT_EQ(lay.chars.front().cp, U'\uFEE2');
    EXPECT_EQ(lay.chars.back().cp, U'\uFEE3');
    int first = int(lay.chars.size()) - 1;
    float right = lay.lines[0].left + lay.lines[0].width;
    for (int i = 0; i < first; ++i) EXPECT_LT(lay.charX[i], lay.charX[first]) << i;

    // The meem's own span on screen holds ink, and the line's ink ends there.
    int m0 = int(left + lay.charX[first]), m1 = int(std::ceil(left + right));
    PixelBox line = FindIn(img, 0, int(top), W, int(top) + 60, Ink);
    PixelBox meem = FindIn(img, m0, int(top), m1 + 1, int(top) + 60, Ink);
    EXPECT_GT(meem.count, 20);
    EXPECT_GE(line.x1, m0);
    EXPECT_LE(line.x1, m1 + 1);
    // The joined word: every column from the meem's middle to the beh's middle has ink.
    int w0 = int(left + (lay.charX[0] + lay.charX[1]) * 0.5f), w1 = int(left + (lay.charX[2] + lay.charX[3]) * 0.5f);
    ASSERT_LT(w0, w1);
    for (int x = w0; x <= w1; ++x) EXPECT_GT(FindIn(img, x, int(top), x + 1, int(top) + 60, Ink).count, 0) << "gap at column " << x;
    // Between the two words there is a gap.
    int gap = 0;
    for (int x = int(left + lay.charX[3]); x < int(left + lay.charX[4]); ++x)
        gap += FindIn(img, x, int(top), x + 1, int(top) + 60, Ink).count == 0;
    EXPECT_GT(gap, 2);
}

// A settings row's label in three scripts whose fonts leave very different room around their
// letters (the Arabic face's lines are half as tall again as the Latin one's): shrunk to fit the
// same row, each is drawn about as tall as the others, and inside the row.
TEST_F(UIRenderTest, ARowLabelIsDrawnAlikeInEnglishJapaneseAndArabic) {
    struct Case {
        const char* font;
        std::string text;
    } cases[] = {
        {"default", "Language"},
        {"japanese", "言語"},
        {"arabic", ArabicFixer::Fix("اللغة")},
    };
    const float left = 8, rowW = 240, rowH = 56, pitch = 60;
    std::vector<TextMeshUI*> labels;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* t = Element(cases[i].font, left, 8 + pitch * i, rowW, rowH)->AddComponent<TextMeshUI>();
        t->font = FontLibrary::Get(cases[i].font);
        ASSERT_NE(t->font, nullptr) << cases[i].font;
        t->fontSize = 36;
        t->overflow = TextOverflow::Shrink;
        t->alignment = TextAnchor::MiddleLeft;
        t->text = cases[i].text;
        labels.push_back(t);
    }
    Image img = Shot("row-label-scripts");
    int tallest = 0, shortest = 1 << 30;
    std::string heights;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].font);
        const int top = int(8 + pitch * i);
        const PixelBox ink = FindIn(img, 0, top - 2, W, top + int(rowH) + 2, Ink);
        ASSERT_GT(ink.count, 50);
        EXPECT_GE(ink.y0, top) << "the letters stick out above the row";
        EXPECT_LT(ink.y1, top + int(rowH)) << "the letters stick out below the row";
        EXPECT_EQ(labels[i]->lastLayout().missingGlyphs, 0);
        tallest = std::max(tallest, ink.height());
        shortest = std::min(shortest, ink.height());
        heights += std::string(cases[i].font) + " " + std::to_string(ink.height()) + " px; ";
    }
    // Arabic letters stand lower in their em than Latin capitals and kana do, so a band, not equality.
    EXPECT_GE(shortest, tallest * 0.75f) << "one script is drawn much smaller than the others: " << heights;
}
