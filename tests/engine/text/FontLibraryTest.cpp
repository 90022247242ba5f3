#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"

namespace {
std::string Write(const std::string& name, const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / ("ng_fonts_test" + std::string("-") + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto p = dir / name;
    std::ofstream(p) << text;
    return p.string();
}
class FontLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { FontLibrary::Clear(); }
};
}  // namespace

TEST_F(FontLibraryTest, BadListsNameTheFileAndPointer) {
    struct Case {
        const char* json;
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
    ASSERT_TRUE(FontLibrary::Load(file, &err)) << err;
    Font* base = FontLibrary::Get("base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->path(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Font* jp = FontLibrary::Get("jp");
    ASSERT_NE(jp, nullptr);
    ASSERT_EQ(jp->fallbacks.size(), 1u);
    EXPECT_EQ(jp->fallbacks[0], base);
    EXPECT_TRUE(jp->HasCharacter(U'日'));
    EXPECT_FALSE(base->HasCharacter(U'日'));
    EXPECT_EQ(FontLibrary::Get("broken"), nullptr);
    EXPECT_EQ(FontLibrary::Get("unknown"), nullptr);
}

TEST_F(FontLibraryTest, ShippedListOpensEveryFont) {
    ASSERT_TRUE(FontLibrary::EnsureLoaded());
    for (auto& name : FontLibrary::Names()) EXPECT_NE(FontLibrary::Get(name), nullptr) << name;
}
