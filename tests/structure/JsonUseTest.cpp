/*
 * Scans the sources of each layer line by line for uses of the JSON library that the project
 * forbids, and fails with a list of file and line. One scanning function does the work for two
 * suites: the first runs it over the real tree, the second over small made-up sources with known
 * answers, so a scan that has gone blind is noticed.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/structure/SourceTree.h"

namespace {

// Lines of a source that use the JSON library against the house rules: a header that includes the
// whole library (headers forward-declare it, so the many files that include them never compile
// it), or a parse outside engine/data/ContentJson.cpp (every content file is parsed there, so
// every parse error reads the same way).
std::vector<int> JsonMisuseLines(const std::string& path, const std::string& text) {
    // Anchored to the start of a line, which is why the text is searched one line at a time.
    static const std::regex fullInclude(R"(^\s*#\s*include\s*[<"]nlohmann/json\.hpp[>"])");
    // The word boundary lets a qualified nlohmann::json::parse match too, from "json" onwards.
    static const std::regex parse(R"(\b(?:json|ordered_json)\s*::\s*(?:parse|sax_parse|accept)\s*\()");
    const bool header = path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0;
    const bool parser = path == "engine/data/ContentJson.cpp";
    std::vector<int> lines;
    // Includes are looked for in the raw text, because CodeOnly blanks a name between quotes;
    // parse calls are looked for in the blanked text, so that comments and strings do not count.
    std::istringstream raw(text), code(CodeOnly(text));
    int n = 0;
    // CodeOnly keeps every newline, so both streams step through the same lines and n holds for
    // both.
    for (std::string r, c; std::getline(raw, r) && std::getline(code, c);) {
        ++n;
        if ((header && std::regex_search(r, fullInclude)) || (!parser && std::regex_search(c, parse))) lines.push_back(n);
    }
    return lines;
}

class JsonUse : public ::testing::TestWithParam<const char*> {};

TEST_P(JsonUse, HeadersForwardDeclareItAndOnlyTheContentParserParses) {
    auto files = SourcesUnder(GetParam());
    // An empty list would let the test pass without having read a source.
    ASSERT_FALSE(files.empty());
    std::string found;
    for (auto& f : files)
        for (int line : JsonMisuseLines(f.path, f.text)) found += f.path + ":" + std::to_string(line) + "\n";
    EXPECT_TRUE(found.empty()) << "include <nlohmann/json_fwd.hpp> in headers and parse through ContentJson:\n" << found;
}

INSTANTIATE_TEST_SUITE_P(Layers, JsonUse, ::testing::Values("engine", "game", "app"),
                         [](const auto& info) { return std::string(info.param); });

// The path is never opened; it only decides which rules apply to the text.
struct JsonCase {
    const char* name;
    const char* path;
    const char* text;
    std::vector<int> lines;
};

class JsonUseScan : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonUseScan, FindsOnlyWhatTheRulesForbid) {
    EXPECT_EQ(JsonMisuseLines(GetParam().path, GetParam().text), GetParam().lines);
}

// The same include is wrong in Mesh.h and allowed in Mesh.cpp, and the same sax_parse call is
// wrong in SceneBuilder.cpp and allowed in ContentJson.cpp, so these pairs pin down the part the
// path plays.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonUseScan,
    ::testing::Values(JsonCase{"FullLibraryInAHeader", "engine/render/Mesh.h", "#pragma once\n#include <nlohmann/json.hpp>\n", {2}},
                      JsonCase{"ForwardDeclaredInAHeader", "engine/render/Mesh.h", "#include <nlohmann/json_fwd.hpp>\n", {}},
                      JsonCase{"FullLibraryInASource", "engine/render/Mesh.cpp", "#include <nlohmann/json.hpp>\n", {}},
                      JsonCase{"ParseInALoader", "game/ui/MenuLinks.cpp", "void F() {\n    auto j = json::parse(text);\n}\n", {2}},
                      JsonCase{"QualifiedParse", "engine/audio/AudioMixer.cpp", "auto j = nlohmann::json::parse(s, nullptr, false);\n", {1}},
                      JsonCase{"SaxParse", "engine/data/SceneBuilder.cpp", "json::sax_parse(text, &sax);\n", {1}},
                      JsonCase{"TheContentParserItself", "engine/data/ContentJson.cpp", "json::sax_parse(text, &sax);\n", {}},
                      JsonCase{"ParseInACommentOrString", "engine/data/Content.cpp", "// json::parse(text)\nLog(\"json::parse(\");\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
