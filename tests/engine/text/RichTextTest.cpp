/*
 * Checks the markup parser: which tags it removes, which it leaves as visible text, and what
 * colour and size each remaining character gets. Rows of markup go through Parse with a white base
 * colour and a base size of 10, and the tests then read the returned characters. The parser for
 * colour values is also called on its own.
 */
#include <gtest/gtest.h>

#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

namespace {
std::vector<RichChar> Parse(const std::string& s, float size = 10) {
    std::vector<RichChar> out;
    RichText::Parse(Utf8::Decode(s), Color::white, size, true, out);
    return out;
}
std::string Visible(const std::vector<RichChar>& cs) {
    std::u32string s;
    for (auto& c : cs) s.push_back(c.cp);
    return Utf8::Encode(s);
}
}  // namespace

TEST(RichText, TagsAreRemovedAndUnknownOnesShown) {
    struct Case {
        const char* in;
        const char* visible;
    } cases[] = {
        {"<color=#FFC749>12:30</color> :", "12:30 :"},
        {"<size=0.35>a<size=0.5>b</size></size=0.35>", "ab"},
        {"a<b>c</b>", "a<b>c</b>"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x"},
        {"<size=big>x", "<size=big>x"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<<color=red>x", "<x"},
        {"line<br>next", "line\nnext"},
        {"<>", "<>"},
    };
    // An opening tag with a bad value stays visible, yet its closing tag is still removed. A
    // closing tag may repeat the value, as in "</size=0.35>".
    for (auto& c : cases) EXPECT_EQ(Visible(Parse(c.in)), c.visible) << c.in;
}

TEST(RichText, ColourTagsStackAndKeepTheTextAlpha) {
    std::vector<RichChar> out;
    RichText::Parse(Utf8::Decode("a<color=#FF000080>b<color=#00FF00>c</color>d</color>e<color=#00000000>f"),
                    Color(1, 1, 1, 0.5f), 10, true, out);
    // The tag's alpha multiplies the text's: 80 in hex is 128, so "b" gets 0.5 * 128 / 255, about
    // 0.25. "d" returns to red because closing green uncovers the colour below it.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_FLOAT_EQ(out[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(out[1].color.r, 1);
    EXPECT_FLOAT_EQ(out[1].color.g, 0);
    EXPECT_NEAR(out[1].color.a, 0.5f * 128 / 255.0f, 1e-4);
    EXPECT_FLOAT_EQ(out[2].color.g, 1);
    EXPECT_FLOAT_EQ(out[2].color.r, 0);
    EXPECT_FLOAT_EQ(out[3].color.r, 1);
    EXPECT_FLOAT_EQ(out[3].color.g, 0);
    EXPECT_FLOAT_EQ(out[4].color.g, 1);  // back to the base white
    EXPECT_FLOAT_EQ(out[5].color.a, 0);
}

TEST(RichText, SizeTagForms) {
    struct Case {
        const char* in;
        float size;
    } cases[] = {
        {"<size=0.35>x", 0.35f}, {"<size=20>x", 20}, {"<size=50%>x", 5}, {"<size=+4>x", 14},
        {"<size=-4>x", 6},       {"<size=8px>x", 8}, {"<size=20></size>x", 10}, {"<size=20><size=30></size=30>x", 20},
        {"</size>x", 10},
    };
    for (auto& c : cases) {
        auto out = Parse(c.in);
        ASSERT_FALSE(out.empty()) << c.in;
        // Only the last character counts. From base 10, 50% gives 5 and +4 gives 14; closing 30
        // returns to the enclosing 20, and a stray closing tag leaves 10.
        EXPECT_FLOAT_EQ(out.back().size, c.size) << c.in;
    }
}

TEST(RichText, ColourValues) {
    struct Case {
        const char* v;
        bool ok;
        Color c;
    } cases[] = {
        {"#FFC749", true, Color(1, 199 / 255.0f, 73 / 255.0f, 1)},
        {"#00000000", true, Color(0, 0, 0, 0)},
        {"#F00", true, Color(1, 0, 0, 1)},
        {"red", true, Color(1, 0, 0, 1)},
        {"\"#0000FF\"", true, Color(0, 0, 1, 1)},
        {"#12345", false, {}},
        {"reddish", false, {}},
    };
    for (auto& c : cases) {
        Color got;
        ASSERT_EQ(RichText::ParseColor(Utf8::Decode(c.v), got), c.ok) << c.v;
        // A refused value says nothing about the colour left in got.
        if (!c.ok) continue;
        EXPECT_NEAR(got.r, c.c.r, 1e-3) << c.v;
        EXPECT_NEAR(got.g, c.c.g, 1e-3) << c.v;
        EXPECT_NEAR(got.b, c.c.b, 1e-3) << c.v;
        EXPECT_NEAR(got.a, c.c.a, 1e-3) << c.v;
    }
}
