#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/structure/SourceTree.h"

namespace {

// Code that runs before main because a variable outside any function is initialised by it: a
// lambda called where it is written, or a registration call. The house indents every function
// body and no namespace, so such a variable starts at the line's first column. A static library
// drops a file nobody calls into, and its initialiser with it: registrations belong in the
// start-up lists (engine/EngineTypes.cpp, game/GameTypes.cpp, app/AppTypes.cpp).
std::vector<int> StaticInitialiserLines(const std::string& text) {
    static const std::regex calledLambdaEnd(R"(^\}\s*\(\s*\)\s*;)");
    static const std::regex calledLambdaLine(R"(^[A-Za-z_\[].*=\s*\[[^\]]*\].*\}\s*\(\s*\)\s*;)");
    static const std::regex registration(R"(^[A-Za-z_\[][^(]*=\s*[A-Za-z_:]*(?:Register|Add)[A-Za-z_]*\s*\()");
    std::vector<int> lines;
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (std::regex_search(l, calledLambdaEnd) || std::regex_search(l, calledLambdaLine) ||
            std::regex_search(l, registration))
            lines.push_back(n);
    }
    return lines;
}

class StaticInitialisers : public ::testing::TestWithParam<const char*> {};

TEST_P(StaticInitialisers, AreNotUsedForRegistration) {
    auto files = SourcesUnder(GetParam());
    ASSERT_FALSE(files.empty());
    std::string found;
    for (auto& f : files)
        for (int line : StaticInitialiserLines(f.text))
            found += f.path + ":" + std::to_string(line) + "\n";
    EXPECT_TRUE(found.empty()) << "code run by a static initialiser; call it from the layer's start-up list instead:\n"
                               << found;
}

INSTANTIATE_TEST_SUITE_P(Layers, StaticInitialisers, ::testing::Values("engine", "game", "app"),
                         [](const auto& info) { return std::string(info.param); });

class StaticInitialiserScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(StaticInitialiserScan, FindsOnlyCodeRunBeforeMain) {
    EXPECT_EQ(StaticInitialiserLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticInitialiserScan,
    ::testing::Values(
        ScanCase{"CalledLambda", "namespace {\n[[maybe_unused]] const bool registered = [] {\n    Keys::Register(\"a\");\n    return true;\n}();\n}\n", {5}},
        ScanCase{"CalledLambdaOnOneLine", "static const int x = [] { return Setup(); }();\n", {1}},
        ScanCase{"RegistrationCall", "const bool ok = StateDump::Register(\"k\", Provider);\n", {1}},
        ScanCase{"AddCall", "static int id = Debug::AddListener(Print);\n", {1}},
        ScanCase{"FunctionLocalStatic", "int& Count() {\n    static int c = [] {\n        return 1;\n    }();\n    return c;\n}\n", {}},
        ScanCase{"RegistrationInAFunction", "void RegisterKeys() {\n    StateDump::Register(\"k\", Provider);\n}\n", {}},
        ScanCase{"Constant", "constexpr int kFrames = 60;\nconst std::string kName = \"Grill\";\n", {}},
        ScanCase{"LambdaNotCalled", "const auto less = [](int a, int b) { return a < b; };\n", {}}),
    ScanCaseName);

}  // namespace
