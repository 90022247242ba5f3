#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/structure/SourceTree.h"

namespace {

// Lines of the parameterised suites in `text` that give no name to their cases: without a name
// generator (the fourth argument) a case is named by its index and its parameter is printed as a
// dump of its bytes, which says nothing in a failure list.
std::vector<int> UnnamedSuiteLines(const std::string& text) {
    const std::string code = CodeOnly(text);
    static const std::regex suite(R"(\bINSTANTIATE_TEST_SUITE_P\s*\()");
    std::vector<int> lines;
    for (std::sregex_iterator m(code.begin(), code.end(), suite), end; m != end; ++m) {
        int depth = 0, commas = 0;
        for (size_t i = size_t(m->position() + m->length() - 1); i < code.size(); ++i) {
            const char c = code[i];
            if (c == '(' || c == '{' || c == '[') ++depth;
            else if (c == ')' || c == '}' || c == ']') {
                if (--depth == 0) break;
            } else if (c == ',' && depth == 1) {
                ++commas;
            }
        }
        if (commas < 3) lines.push_back(1 + int(std::count(code.begin(), code.begin() + m->position(), '\n')));
    }
    return lines;
}

TEST(CaseNames, EveryParameterisedSuiteNamesItsCases) {
    auto files = SourcesUnder("tests");
    ASSERT_FALSE(files.empty());
    std::string found;
    for (auto& f : files)
        for (int line : UnnamedSuiteLines(f.text)) found += f.path + ":" + std::to_string(line) + "\n";
    EXPECT_TRUE(found.empty()) << "a parameterised suite without a name generator (tests/support/CaseName.h):\n" << found;
}

class CaseNamesScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CaseNamesScan, FindsOnlySuitesWithoutANameGenerator) { EXPECT_EQ(UnnamedSuiteLines(GetParam().text), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseNamesScan,
    ::testing::Values(
        ScanCase{"NoGenerator", "INSTANTIATE_TEST_SUITE_P(All, Grill, ::testing::Values(1, 2, 3));\n", {1}},
        ScanCase{"Generator", "INSTANTIATE_TEST_SUITE_P(All, Grill, ::testing::Values(1, 2),\n    [](const auto& i) { return Name(i.param, i.index); });\n", {}},
        ScanCase{"NamedFunction", "INSTANTIATE_TEST_SUITE_P(\n    Bad, Files,\n    ::testing::ValuesIn(kFiles),\n    FileCaseName);\n", {}},
        ScanCase{"CommasInsideTheCasesDoNotCount",
                 "INSTANTIATE_TEST_SUITE_P(All, Grill, ::testing::Values(Case{\"a, b\", {1, 2}}, Case{R\"(x, y)\", {3}}));\n", {1}},
        ScanCase{"ACommentIsNotASuite", "// INSTANTIATE_TEST_SUITE_P(All, Grill, Values(1));\n", {}}),
    ScanCaseName);

}  // namespace
