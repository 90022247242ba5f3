/*
 * Checks how content text is parsed and which content names are accepted. Each parse case goes
 * through one parameterised test, which expects either a document or an error giving file, line,
 * column and reason, with no exception escaping. The name test is a plain table of names and
 * verdicts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "tests/engine/data/ContentErrorCase.h"

namespace {

// Nested(2) gives "[[1]]", so levels is the depth of the arrays.
std::string Nested(int levels, const std::string& inner = "1") {
    return std::string(size_t(levels), '[') + inner + std::string(size_t(levels), ']');
}

using ParseCase = ContentErrorCase;

class ContentJsonParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ContentJsonParse, ReportsTheLineColumnAndReasonWithoutThrowing) {
    const ParseCase& c = GetParam();
    // Filled beforehand so that the null check after a failure proves the parser cleared it.
    nlohmann::json doc = {{"stale", true}};
    std::string error;
    bool ok = false;
    EXPECT_NO_THROW(ok = ContentJson::Parse(c.text, "sounds/Bell.json", doc, error));
    // An empty where marks a case that must parse.
    if (c.where.empty()) {
        EXPECT_TRUE(ok) << error;
        EXPECT_FALSE(doc.is_null());
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(doc.is_null()) << "a failed parse leaves nothing half-read behind";
    ExpectContentError(error, "sounds/Bell.json: /: bad JSON at " + c.where + ": ", c.what);
}

// Columns count from 1 and point at the start of the offending token. 4294967301 is 2^32 + 5,
// which would become 5 if cut to 32 bits. With 40000 brackets the outer object is level 1 and the
// first bracket stands at column 13, so level 257 is the 256th bracket, at column 268.
INSTANTIATE_TEST_SUITE_P(
    Texts, ContentJsonParse,
    ::testing::Values(
        ParseCase{"Good", "{\"peak\": 0.5, \"layers\": []}", "", ""},
        ParseCase{"Truncated", "{\"peak\": 0.5,\n \"layers\": [", "line 2, column 13", "unexpected end of input"},
        ParseCase{"TrailingComma", "{\"a\": 1,}", "line 1, column 9", "syntax error"},
        ParseCase{"Empty", "", "line 1, column 1", "unexpected end of input"},
        ParseCase{"NumberNoDoubleHolds", "{\"peak\":\n  1e400}", "line 2, column 3", "number overflow parsing '1e400'"},
        ParseCase{"NumberNoFloatHolds", "{\"peak\": 1e39}", "line 1, column 10", "1e39 is out of range"},
        ParseCase{"NegativeNumberNoFloatHolds", "[0, -4e38]", "line 1, column 5", "-4e38 is out of range"},
        ParseCase{"IntegerPastThirtyTwoBits", "{\"layer\": 4294967301}", "line 1, column 11", "4294967301 is out of range"},
        ParseCase{"NegativeIntegerPastThirtyTwoBits", "{\"layer\": -2147483649}", "line 1, column 11", "out of range"},
        ParseCase{"LargestFloatAndInteger", "[3.4e38, -2147483648, 4294967295]", "", ""},
        ParseCase{"NestedToTheLimit", Nested(ContentJson::kMaxDepth), "", ""},
        ParseCase{"NestedPastTheLimit", Nested(ContentJson::kMaxDepth + 1), "line 1, column 257", "nested deeper than 256 levels"},
        ParseCase{"NestedTensOfThousands", "{\"objects\": " + Nested(40000) + "}", "line 1, column 268", "nested deeper"},
        ParseCase{"BracketsInsideStringsAreText", "[\"" + std::string(400, '[') + "\\\"" + std::string(400, '{') + "\"]", "", ""}),
    ContentErrorCaseName);

// A name is judged segment by segment: empty, "." and ".." segments are refused, while "..x" is an
// ordinary name.
TEST(ContentNames, OnlyNamesThatStayInsideTheirFolderAreSafe) {
    const std::pair<const char*, bool> cases[] = {
        {"Counter", true},           {"Retro/Lit", true},      {"Decal/Retro.glsl", true}, {"", false},
        {"../../etc/passwd", false}, {"Retro/../../x", false}, {"/etc/passwd", false},     {"Retro/", false},
        {"a//b", false},             {"./Lit", false},         {"..", false},              {"a\\..\\b", false},
        {"bell\n", false},           {"..x", true},
    };
    for (auto& [name, safe] : cases) EXPECT_EQ(Content::IsSafeName(name), safe) << '"' << name << '"';
}

}  // namespace
