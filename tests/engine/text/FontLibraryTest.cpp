/*
 * Checks how a JSON font list is read, how a name in it becomes an opened font, and what fonts
 * over the same file share. Most tests write their list to a temporary directory, load it into the
 * library, whose state is static, and then ask for fonts by name; the fixture clears that state
 * after each test so that no list reaches the next one. The DejaVu and Noto CJK files must lie at
 * the Linux paths used here, or the tests that open them fail rather than skip. The last test goes
 * past the library and opens faces directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"

namespace {
std::string Write(const std::string& name, const std::string& text) {
    // The process id keeps test processes running side by side from overwriting each other's
    // lists.
    auto dir = std::filesystem::temp_directory_path() / ("ng_fonts_test" + std::string("-") + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto p = dir / name;
    // The stream is a temporary that dies at the end of this statement, so the text is flushed and
    // the file closed before a loader gets the path. An earlier file of the same name is
    // overwritten.
    std::ofstream(p) << text;
    return p.string();
}
class FontLibraryTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, since that only leaves the test body.
    void TearDown() override { FontLibrary::Clear(); }
};
}  // namespace

TEST_F(FontLibraryTest, BadListsNameTheFileAndPointer) {
    struct Case {
        const char* json;
        // The text expected right after the file's path: a pointer to the bad value and the start
        // of the message. "/fonts/a/fallbacks/0" is the first fallback of font "a". Rows ending in
        // ": " fix only the place and leave the wording free.
        const char* where;
    } cases[] = {
        {"{", ": /: bad JSON at line 1, column 2"},
        {"{\"default\": \"a\"}", ": /fonts: "},
        {"{\"default\": \"a\", \"fonts\": {\"a\": {\"files\": []}}}", ": /fonts/a/files: "},
        {"{\"default\": \"a\", \"fonts\": {\"a\": {\"files\": [\"x.ttf\"], \"size\": 3}}}", ": /fonts/a/size: unknown key"},
        {"{\"default\": \"a\", \"fonts\": {\"a\": {\"files\": [\"x.ttf\"], \"fallbacks\": [\"b\"]}}}",
         ": /fonts/a/fallbacks/0: no font named \"b\""},
        {"{\"default\": \"z\", \"fonts\": {\"a\": {\"files\": [\"x.ttf\"]}}}", ": /default: no font named \"z\""},
    };
    for (auto& c : cases) {
        std::string file = Write("bad.json", c.json), err;
        EXPECT_FALSE(FontLibrary::Load(file, &err)) << c.json;
        EXPECT_NE(err.find(file + c.where), std::string::npos) << err;
    }
}

TEST_F(FontLibraryTest, FirstExistingFileWinsAndDefaultIsTheLastFallback) {
    std::string file = Write("ok.json", R"({"default": "base", "fonts": {
        "base": {"files": ["/nonexistent/font.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]},
        "jp": {"files": ["/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"], "face": 0},
        "broken": {"files": ["/nonexistent/a.ttf"]}}})");
    std::string err;
    // The load succeeds although no file of "broken" exists: a font without a file fails when it
    // is asked for, not when the list is read.
    ASSERT_TRUE(FontLibrary::Load(file, &err)) << err;
    Font* base = FontLibrary::Get("base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->path(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Font* jp = FontLibrary::Get("jp");
    ASSERT_NE(jp, nullptr);
    // "jp" lists no fallbacks, so the single one is the default, which the library adds by itself.
    ASSERT_EQ(jp->fallbacks.size(), 1u);
    EXPECT_EQ(jp->fallbacks[0], base);
    // DejaVu Sans has no such character, so this pair shows that the two names really opened
    // different files.
    EXPECT_TRUE(jp->HasCharacter(U'日'));
    EXPECT_FALSE(base->HasCharacter(U'日'));
    EXPECT_EQ(FontLibrary::Get("broken"), nullptr);
    EXPECT_EQ(FontLibrary::Get("unknown"), nullptr);
}

TEST_F(FontLibraryTest, ShippedListOpensEveryFont) {
    ASSERT_TRUE(FontLibrary::EnsureLoaded());
    for (auto& name : FontLibrary::Names()) EXPECT_NE(FontLibrary::Get(name), nullptr) << name;
}

// Two names over the same file and face (the interface's copy of a language's font) open it once:
// each keeps its own name, atlas and fallbacks; another face of the same file is a face of its own.
TEST_F(FontLibraryTest, NamesOfTheSameFaceShareItAndKeepTheirOwnAtlas) {
    std::string file = Write("same.json", R"({"default": "base", "fonts": {
        "base": {"files": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]},
        "jp": {"files": ["/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"], "face": 0},
        "ui-jp": {"files": ["/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"], "face": 0, "fallbacks": ["ko"]},
        "ko": {"files": ["/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"], "face": 1}}})");
    std::string err;
    ASSERT_TRUE(FontLibrary::Load(file, &err)) << err;
    Font* jp = FontLibrary::Get("jp");
    Font* uiJp = FontLibrary::Get("ui-jp");
    Font* ko = FontLibrary::Get("ko");
    ASSERT_TRUE(jp && uiJp && ko);
    EXPECT_NE(jp, uiJp);
    EXPECT_EQ(uiJp->name(), "ui-jp");
    EXPECT_EQ(uiJp->faceIndex(), 0);
    EXPECT_EQ(ko->faceIndex(), 1);
    EXPECT_FLOAT_EQ(uiJp->ascender(), jp->ascender());
    EXPECT_FLOAT_EQ(uiJp->lineHeight(), jp->lineHeight());
    // The listed "ko" comes first and the unlisted default makes the second. "jp" still has one,
    // so the list of "ui-jp" did not spill over to the name sharing its face.
    ASSERT_EQ(uiJp->fallbacks.size(), 2u);
    EXPECT_EQ(uiJp->fallbacks[0], ko);
    EXPECT_EQ(jp->fallbacks.size(), 1u);

    std::vector<Font::Shaped> a, b;
    const std::u32string text = U"日本";
    jp->Shape(text.data(), text.size(), 0, text.size(), a);
    uiJp->Shape(text.data(), text.size(), 0, text.size(), b);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].glyph, b[0].glyph);
    // One face at two sizes through the two names: each glyph comes out at its own size.
    const Font::Glyph small = jp->GetGlyph(a[0].glyph, 16);
    // The glyph index came from "jp"; it is valid here because both names use the same face. 48 is
    // three times 16, so asking for more than twice the height leaves room for pixel rounding.
    const Font::Glyph big = uiJp->GetGlyph(a[0].glyph, 48);
    EXPECT_GT(big.y1 - big.y0, 2.0f * (small.y1 - small.y0));
    EXPECT_EQ(uiJp->pages().size(), 1u);
    EXPECT_EQ(jp->pages().size(), 1u);
    EXPECT_NE(uiJp->pages()[0].get(), jp->pages()[0].get());
    // Back at the small size after the other name drew big: the face is set to the size asked for.
    const Font::Glyph second = jp->GetGlyph(a[1].glyph, 16);
    // A third of the size stays well under half the height; a face left at 48 would fail here.
    EXPECT_LT(second.y1 - second.y0, 0.5f * (big.y1 - big.y0));
}

// Faces opened ahead on their own thread read exactly as faces opened in place, and a file that
// is no font gives the same error either way.
TEST_F(FontLibraryTest, FacesOpenedAheadReadAsFacesOpenedInPlace) {
    const std::string notAFont = Write("not-a-font.ttf", "plain text");
    struct Case {
        const char* name;
        std::string path;
        int face;
        bool opens;
    };
    const Case cases[] = {
        {"Latin", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, true},
        {"a later face of a collection", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1, true},
        {"no font", notAFont, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string inPlaceError, aheadError;
        // This load has to come before OpenAhead, or it could take the face prepared there and
        // both results would come from the same route.
        auto inPlace = Font::Load("in-place", c.path, c.face, &inPlaceError);
        // The request holds candidate paths and a face index. Its first path does not exist, so
        // the thread has to move on to the one that Load asks for next.
        Font::OpenAhead({{{"/nonexistent/first.ttf", c.path}, c.face}});
        auto ahead = Font::Load("ahead", c.path, c.face, &aheadError);
        ASSERT_EQ(inPlace != nullptr, c.opens) << inPlaceError;
        ASSERT_EQ(ahead != nullptr, c.opens) << aheadError;
        EXPECT_EQ(aheadError, inPlaceError);
        if (!c.opens) continue;
        EXPECT_FLOAT_EQ(ahead->ascender(), inPlace->ascender());
        EXPECT_FLOAT_EQ(ahead->descender(), inPlace->descender());
        EXPECT_FLOAT_EQ(ahead->lineHeight(), inPlace->lineHeight());
        const std::u32string text = U"Grill 日本";
        std::vector<Font::Shaped> a, b;
        inPlace->Shape(text.data(), text.size(), 0, text.size(), a);
        ahead->Shape(text.data(), text.size(), 0, text.size(), b);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].glyph, b[i].glyph);
            EXPECT_FLOAT_EQ(a[i].advance, b[i].advance);
        }
        const Font::Glyph& ga = inPlace->GetGlyph(a[0].glyph, 24);
        const Font::Glyph& gb = ahead->GetGlyph(b[0].glyph, 24);
        EXPECT_FLOAT_EQ(ga.x1 - ga.x0, gb.x1 - gb.x0);
        EXPECT_FLOAT_EQ(ga.y1 - ga.y0, gb.y1 - gb.y0);
    }
}
