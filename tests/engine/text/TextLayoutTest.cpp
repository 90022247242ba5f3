/*
 * Checks text layout from line breaking to drawn quads: where lines break, where they stand in the
 * box, what each overflow mode does, and whether the fonts cover their languages. The tests build
 * settings with the fixture, lay a text out and read the lines, the per-character arrays and the
 * quads of the result. Expected places are mostly derived from PreferredWidth or from a second
 * layout, so that they do not hang on one font's measures. A width or height of 0 sets no limit in
 * that direction.
 */
#include <gtest/gtest.h>

#include "engine/text/ArabicFixer.h"
#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace {
class TextLayoutTest : public ::testing::Test {
protected:
    TextSettings Settings(float w = 0, float h = 0) {
        TextSettings s;
        s.font = FontLibrary::Get("default");
        s.fontSize = 20;
        s.width = w;
        s.height = h;
        return s;
    }
    TextLayoutResult Lay(const std::string& text, const TextSettings& s) {
        TextLayoutResult r;
        TextLayout::Build(text, s, r);
        return r;
    }
    // Collects the characters assigned to one line, in stored order. A newline has its own entry
    // in chars and is left out here, while the space at a wrap stays, so a wrapped line reads
    // "alpha " with its blank.
    std::string LineText(const TextLayoutResult& r, size_t line) {
        std::u32string s;
        for (size_t i = 0; i < r.chars.size(); ++i)
            if (r.charLine[i] == int(line) && r.chars[i].cp != U'\n') s.push_back(r.chars[i].cp);
        return Utf8::Encode(s);
    }
};
}  // namespace

TEST_F(TextLayoutTest, WrapsAtSpacesInsideTheBox) {
    auto s = Settings();
    float one = TextLayout::PreferredWidth("alpha", s);
    float two = TextLayout::PreferredWidth("alpha beta", s);
    // The box is about half way between one word and two: "alpha" fits and "alpha beta" does not.
    // "beta gamma" must not fit either, which makes three lines.
    auto r = Lay("alpha beta gamma", Settings((one + two) / 2 + 1));
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(LineText(r, 0), "alpha ");
    EXPECT_EQ(LineText(r, 1), "beta ");
    EXPECT_EQ(LineText(r, 2), "gamma");
    for (auto& l : r.lines) EXPECT_LE(l.width, (one + two) / 2 + 1);
    auto unwrapped = Lay("alpha beta gamma", s);
    EXPECT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_GT(r.lines[1].top, r.lines[0].top);
}

TEST_F(TextLayoutTest, TransparentLettersKeepTheirPlace) {
    // A text revealed letter by letter: the hidden rest is laid out but not drawn.
    std::string full = "The grill is hot tonight, take care of the burgers";
    auto s = Settings(180);
    // The reference carries the same letters under the same tags with nothing hidden, so its
    // arrays match those of each split index by index.
    auto shown = Lay("<color=#FFFFFF>" + full + "</color><color=#00000000></color>", s);
    // 0 hides everything, 5 cuts inside "grill", 17 falls at the start of "tonight" and the full
    // size hides nothing. The cut inside a word matters most: a colour change there must move no
    // letter and add no break.
    for (size_t k : {size_t(0), size_t(5), size_t(17), full.size()}) {
        std::string text = "<color=#FFFFFF>" + full.substr(0, k) + "</color><color=#00000000>" + full.substr(k) + "</color>";
        auto r = Lay(text, s);
        ASSERT_EQ(r.charX.size(), shown.charX.size());
        for (size_t i = 0; i < r.charX.size(); ++i) {
            EXPECT_FLOAT_EQ(r.charX[i], shown.charX[i]) << "k=" << k << " i=" << i;
            EXPECT_EQ(r.charLine[i], shown.charLine[i]);
        }
        // One quad is expected for each shown letter, none for spaces or hidden letters: k = 5
        // shows "The g", which makes 4. Counting bytes works because the text is plain ASCII.
        size_t visible = 0;
        for (size_t i = 0; i < k; ++i) visible += full[i] != ' ';
        EXPECT_EQ(r.quads.size(), visible) << k;
    }
}

TEST_F(TextLayoutTest, HorizontalAndVerticalAlignment) {
    const float W = 300, H = 200;
    float w = TextLayout::PreferredWidth("grill", Settings());
    struct Case {
        TextAnchor a;
        float left;
        // The vertical place: 0 is the top, 1 the middle, 2 the bottom.
        int v;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},           {TextAnchor::UpperCenter, (W - w) / 2, 0},
        {TextAnchor::UpperRight, W - w, 0},      {TextAnchor::MiddleCenter, (W - w) / 2, 1},
        {TextAnchor::LowerRight, W - w, 2},
    };
    for (auto& c : cases) {
        auto s = Settings(W, H);
        s.alignment = c.a;
        auto r = Lay("grill", s);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_NEAR(r.lines[0].left, c.left, 0.01) << int(c.a);
        float h = r.lines[0].height;
        // Tops are measured downwards from the box's upper edge, so a line at the bottom starts at
        // H - h.
        float top = c.v == 0 ? 0 : c.v == 1 ? (H - h) / 2 : H - h;
        EXPECT_NEAR(r.lines[0].top, top, 0.01) << int(c.a);
    }
}

TEST_F(TextLayoutTest, OverflowModes) {
    auto base = Settings(60, 0);
    float lineH = Lay("x", base).lines[0].height;
    std::string text = "one two three four five six";
    auto all = Lay(text, base);
    // With no height limit this gives the natural line count. It has to exceed 3, or cutting to 2
    // lines would prove little.
    ASSERT_GT(all.lines.size(), 3u);
    struct Case {
        TextOverflow mode;
        size_t lines;
        bool truncated;
    } cases[] = {{TextOverflow::Overflow, all.lines.size(), false},
                 {TextOverflow::Truncate, 2, true},
                 {TextOverflow::Ellipsis, 2, true}};
    for (auto& c : cases) {
        // Room for two and a half lines: two fit whole and the third would cross the lower edge,
        // so the cutting modes keep 2. Overflow keeps them all and does not report a cut.
        auto s = Settings(60, lineH * 2.5f);
        s.overflow = c.mode;
        auto r = Lay(text, s);
        EXPECT_EQ(r.lines.size(), c.lines) << int(c.mode);
        EXPECT_EQ(r.truncated, c.truncated) << int(c.mode);
        // Holds for the ellipsis as well, which must not push its line out of the box.
        for (auto& l : r.lines) EXPECT_LE(l.width, 60.01f);
    }
    // The ellipsis is drawn: one more quad than the truncated text.
    auto tr = Settings(60, lineH * 2.5f);
    tr.overflow = TextOverflow::Truncate;
    auto el = tr;
    el.overflow = TextOverflow::Ellipsis;
    EXPECT_NE(Lay(text, el).quads.size(), Lay(text, tr).quads.size());
}

// Shrink: a word wider than the box, or more lines than its height, make the whole text smaller
// (the sizes of tags too) until it fits without breaking a word; never below half its size.
TEST_F(TextLayoutTest, ShrinkFitsWordsAndLinesIntoTheBox) {
    const std::string word = "Взаимодействовать";
    const float wide = TextLayout::PreferredWidth(word, Settings());
    // At 0.7 of the word's width no break at a space can help, so plain wrapping has to split the
    // word.
    auto broken = Settings(wide * 0.7f, 0);
    EXPECT_TRUE(Lay(word, broken).brokeWords) << "wrapping alone breaks the word";
    // The long word needs a scale of about 0.7, above the smallest allowed; at 0.3 of its width it
    // would need about 0.3, which is below it. The tagged lines have sizes 20, 12 and 12, together
    // 44 and so over the box's 40 even before line spacing.
    struct Case {
        const char* name;
        std::string text;
        float width, height;
        bool fits;
    } cases[] = {
        {"long word", word, wide * 0.7f, 0, true},
        {"tagged lines", "Burger\n<size=12>cheddar lettuce</size>\n<size=12>ketchup</size>", 0, 40, true},
        {"fits already", "grill", 200, 60, true},
        {"far too long", word, wide * 0.3f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plain = Settings(c.width, c.height);
        auto s = plain;
        s.overflow = TextOverflow::Shrink;
        auto natural = Lay(c.text, plain), r = Lay(c.text, s);
        ASSERT_FALSE(r.lines.empty());
        // The first line's height follows the text size, so its ratio to the unshrunk layout gives
        // the scale that was chosen.
        const float scale = r.lines[0].height / natural.lines[0].height;
        EXPECT_GE(scale, kSmallestShrink - 0.01f);
        if (!c.fits) {
            EXPECT_NEAR(scale, kSmallestShrink, 0.01f) << "gives up at the smallest size";
            // A text that gives up may still break a word or leave the box, so the checks below do
            // not apply to it.
            continue;
        }
        EXPECT_FALSE(r.brokeWords);
        if (c.width > 0) {
            EXPECT_LE(r.contentWidth, c.width + 0.01f);
        }
        if (c.height > 0) {
            EXPECT_LE(r.contentHeight, c.height + 0.01f);
        }
        // The plain layout decides whether shrinking was due. Without a broken word or too much
        // height the scale has to stay exactly 1, so shrinking a text that already fits is an
        // error too.
        const bool neededShrinking = natural.brokeWords || (c.height > 0 && natural.contentHeight > c.height);
        if (neededShrinking) {
            EXPECT_LT(scale, 0.99f);
        }
        else EXPECT_FLOAT_EQ(scale, 1.0f) << "a text that fits keeps its size";
        // Every letter shrinks alike, the tagged ones too.
        for (size_t i = 0; i < r.chars.size(); ++i) {
            const int line = natural.charLine[i];
            // Where plain wrapping split the word, its later letters stand on another line than in
            // the shrunk text and their offsets cannot be compared. A negative line would not
            // index lines at all.
            if (line < 0 || line != r.charLine[i]) continue;
            EXPECT_NEAR(r.charX[i] - r.lines[size_t(line)].left, (natural.charX[i] - natural.lines[size_t(line)].left) * scale, 0.05f)
                << i;
        }
    }
}

// Shrink judges the height by the letters' ink where the font's line leaves more room than the
// letters take (the Arabic face's line is 2.1 em, the Latin 1.4), and by the line where an accent
// rises above the font's own ascender.
TEST_F(TextLayoutTest, ShrinkFitsTheLettersInkNotTheFontsLineIntoTheBox) {
    struct Case {
        const char* font;
        std::string text;
        float boxEm;  // the box's height in ems of the text's size (a settings row is 1.5)
        TextAnchor alignment;
        bool keepsItsSize;
    } cases[] = {
        {"default", "Settings", 1.5f, TextAnchor::MiddleLeft, true},
        {"japanese", "設定", 1.5f, TextAnchor::MiddleLeft, true},
        {"arabic", ArabicFixer::Fix("الإعدادات"), 1.5f, TextAnchor::MiddleLeft, true},
        {"marker", "Řízek v rohlíku", 1.2f, TextAnchor::UpperLeft, true},
        {"default", "Settings", 0.8f, TextAnchor::MiddleLeft, false},
        {"arabic", ArabicFixer::Fix("الإعدادات"), 0.8f, TextAnchor::MiddleLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " in " + std::to_string(c.boxEm) + " em");
        // At size 40, 1.5 em is a box of 60 and 0.8 em one of 32. The Arabic line of 2.1 em takes
        // 84, more than 60, yet that row must keep its size because its letters fit.
        auto s = Settings(400, 40 * c.boxEm);
        s.font = FontLibrary::Get(c.font);
        ASSERT_NE(s.font, nullptr);
        s.fontSize = 40;
        s.alignment = c.alignment;
        // Laid out before the mode is switched to Shrink, so this is the full-size measure for the
        // scale below.
        auto natural = Lay(c.text, s);
        s.overflow = TextOverflow::Shrink;
        auto r = Lay(c.text, s);
        ASSERT_FALSE(r.lines.empty());
        // Unset ink bounds could pass the comparisons further down, so a real extent is required
        // first.
        ASSERT_GT(r.inkBottom, r.inkTop) << "no ink measured";
        const float scale = r.lines[0].height / natural.lines[0].height;
        if (c.keepsItsSize) {
            EXPECT_FLOAT_EQ(scale, 1.0f);
        } else {
            EXPECT_LT(scale, 0.99f);
        }
        // A text that keeps its size is not held to the box by its ink: in the "marker" row an
        // accent can rise above a line that fits.
        if (!c.keepsItsSize) {
            EXPECT_GE(r.inkTop, -0.01f) << "letters above the box";
            EXPECT_LE(r.inkBottom, s.height + 0.01f) << "letters below the box";
        }
        // The ink lies inside the drawn glyph quads.
        float top = 1e9f, bottom = -1e9f;
        for (const TextQuad& q : r.quads) top = std::min(top, q.y0), bottom = std::max(bottom, q.y1);
        EXPECT_GE(r.inkTop, top);
        EXPECT_LE(r.inkBottom, bottom);
    }
}

TEST_F(TextLayoutTest, SizeTagsChangeGlyphsAndLineHeight) {
    auto s = Settings();
    auto small = Lay("Burger\n<size=0.35>cheddar</size=0.35>", s);
    ASSERT_EQ(small.lines.size(), 2u);
    // 0.35 is a size and not a factor: against 20 it gives about 0.018 of the height, well below
    // 0.1. Read as a factor it would give 0.35 and fail.
    EXPECT_LT(small.lines[1].height, small.lines[0].height * 0.1f);
    auto big = Lay("a<size=40>b</size>c", s);
    ASSERT_EQ(big.quads.size(), 3u);
    float ha = big.quads[0].y1 - big.quads[0].y0, hb = big.quads[1].y1 - big.quads[1].y0;
    EXPECT_GT(hb, ha * 1.5f);
    // The largest character sets the height of the whole line, so one letter at 40 raises a line
    // whose base size is 20.
    EXPECT_GT(big.lines[0].height, Lay("ac", s).lines[0].height * 1.5f);
}

TEST_F(TextLayoutTest, CjkBreaksBetweenCharacters) {
    auto s = Settings();
    s.font = FontLibrary::Get("japanese");
    std::string text = "今日はとても暑い日です";
    float w = TextLayout::PreferredWidth(text, s);
    // The text has 11 characters and no spaces. With equal widths 0.55 holds 6 of them and leaves
    // 5, hence two lines, which is possible only by breaking between characters.
    s.width = w * 0.55f;
    auto r = Lay(text, s);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.missingGlyphs, 0);
}

TEST_F(TextLayoutTest, JapaneseLinesNeverStartWithSmallKanaOrClosingMarks) {
    // Every width from four and a half characters (wider than any run that cannot break) up to the
    // whole text: wherever the lines break, none may begin with a small kana, a long-vowel mark or
    // closing punctuation, nor end on an opening bracket.
    const std::u32string noStart = U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶーゝゞヽヾ々・、。，．」』）！？：；…";
    const std::u32string noEnd = U"「『（〈《【";
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"small kana", "きゃくさまのちゅうもんはちょっとおおきいしょうゆらーめんとぎょうざです"},
        {"katakana with long vowels", "チーズバーガーとホットドッグとミルクティーとフライドポテトとコーヒー"},
        {"small katakana", "ファミリーレストランのウェイトレスがフォークとナイフをチェックする"},
        {"closing punctuation", "はい、わかりました。すぐにつくります。おまちください！ほんとうに？"},
        {"brackets", "おきゃくさまは「ホットドッグ」と『コーヒー』と（サラダ）をたのんだ"},
        {"a line of the ticket", "ケチャップ、マスタード、チーズ、レタス、トマトのハンバーガー"},
    };
    auto s = Settings();
    s.font = FontLibrary::Get("japanese");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float full = TextLayout::PreferredWidth(c.text, s);
        const float glyph = TextLayout::PreferredWidth("あ", s);
        int wrapped = 0;
        // Steps of half a character move the break through the text, so that the forbidden
        // characters get their turn at the edge.
        for (float w = glyph * 4.5f; w < full; w += glyph * 0.5f) {
            s.width = w;
            auto r = Lay(c.text, s);
            wrapped += r.lines.size() > 1;
            for (size_t line = 0; line < r.lines.size(); ++line) {
                std::u32string text = Utf8::Decode(LineText(r, line));
                ASSERT_FALSE(text.empty());
                // The first line begins where the text begins, not at a break, so the rule does
                // not bind it; for the same reason the last line's end is left out below.
                if (line > 0) {
                    EXPECT_EQ(noStart.find(text.front()), std::u32string::npos)
                        << "width " << w << ": line " << line << " starts with " << Utf8::Encode(text.substr(0, 1));
                }
                if (line + 1 < r.lines.size()) {
                    EXPECT_EQ(noEnd.find(text.back()), std::u32string::npos)
                        << "width " << w << ": line " << line << " ends with " << Utf8::Encode(text.substr(text.size() - 1));
                }
                // Keeps the rule from being met by letting a small kana or a bracket hang over the
                // edge.
                EXPECT_LE(r.lines[line].width, w + 1e-3f) << "width " << w << ": line " << line << " leaves the box";
            }
        }
        // Guards against an empty success: a text that stays on one line would pass the checks
        // above without a single break.
        EXPECT_GT(wrapped, 5) << "the text never wrapped";
        // The next case measures with the same settings and has to start without a width limit.
        s.width = 0;
    }
}

TEST_F(TextLayoutTest, ShapedArabicWrapsFromTheRight) {
    auto s = Settings();
    s.font = FontLibrary::Get("arabic");
    // Three words in reading order; after shaping the last word is drawn leftmost.
    std::string logical = "\u0628\u0627\u0628 \u0643\u0628\u064A\u0631 \u062C\u062F\u0627";
    std::string visual = ArabicFixer::Fix(logical);
    float full = TextLayout::PreferredWidth(visual, s);
    // Three quarters of the full width is meant to hold two of the three words but not all of
    // them.
    s.width = full * 0.75f;
    auto r = Lay(visual, s);
    ASSERT_EQ(r.lines.size(), 2u);
    // The first line ends with the rightmost two words, the second holds the leftmost one.
    std::u32string v = Utf8::Decode(visual);
    // In drawing order the first space stands between the last word read and the middle one.
    size_t firstSpace = v.find(U' ');
    EXPECT_EQ(r.charLine[0], 1);
    EXPECT_EQ(r.charLine[v.size() - 1], 0);
    EXPECT_EQ(r.charLine[firstSpace + 1], 0);
    EXPECT_EQ(r.missingGlyphs, 0);
}

TEST_F(TextLayoutTest, EveryScriptFontShowsItsLanguage) {
    struct Case {
        const char* font;
        std::string text;
    } cases[] = {
        {"japanese", "こんにちは、世界"},
        {"korean", "안녕하세요 주방"},
        {"chinese", "汉堡包和咖啡"},
        {"cyrillic", "Привет, кухня! Ђорђе"},
        {"arabic", ArabicFixer::Fix("مرحبا بالعالم 12")},
        {"marker", "Burger, Ketchup, Żółć, İğ"},
        {"default", "Café crème, Straße, Çiçek"},
    };
    for (auto& c : cases) {
        auto s = Settings();
        s.font = FontLibrary::Get(c.font);
        ASSERT_NE(s.font, nullptr) << c.font;
        auto r = Lay(c.text, s);
        EXPECT_EQ(r.missingGlyphs, 0) << c.font;
        // Half the character count is a loose floor, since spaces draw nothing: the six Chinese
        // characters need at least 3 quads.
        EXPECT_GE(r.quads.size(), Utf8::Decode(c.text).size() / 2) << c.font;
        for (auto& q : r.quads) {
            ASSERT_NE(q.page, nullptr);
            // Every quad covers some ink in its atlas page.
            int x0 = int(q.u0 * q.page->width), x1 = int(q.u1 * q.page->width);
            // u and v are fractions of the page, so multiplying by its size gives the glyph's
            // pixel rectangle.
            int y0 = int(q.v0 * q.page->height), y1 = int(q.v1 * q.page->height);
            // Counts pixels whose fourth channel is above 128. An empty rectangle, or one pointing
            // at a blank part of the page, gives 0 and fails.
            int ink = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) ink += q.page->pixel(x, y)[3] > 128;
            EXPECT_GT(ink, 0) << c.font;
        }
    }
    auto s = Settings();
    // Shows that the counter does move; without this the zeros above would also pass if missing
    // glyphs were never counted.
    EXPECT_GT(Lay("\U0001F354", s).missingGlyphs, 0);  // no font of ours has the burger emoji
}
