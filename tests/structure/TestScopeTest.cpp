#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/structure/SourceTree.h"

namespace {

// What the test scopes (tests/support: EngineScope, GameScope, BotScope) reset, written as a
// fixture would reset it by hand.
const std::regex& HandReset() {
    static const std::regex r(
        R"(World::Get\(\)\.Reset\(\)|InputDevices::Reset\(\)|Input::ResetAxes\(\)|TemplateLibrary::Clear\(\))"
        R"(|PlayerController::blockGlobal\s*=|PlayerPrefs::DeleteAll\(\)|Localization::Reset\(\)|ResetLevels\(\))"
        R"(|Draw2D::Clear\(\)|Time::SetTimeScale\(\s*1\s*\)|blockSkipDialog\s*=\s*false|Leaderboard::Main\(\)\.Clear\(\))"
        R"(|\b(GameScreens|PlayerHud|Dialogs|DialogCustomer|Reactions|KitchenState)::current\s*=\s*nullptr)"
        R"(|Application::state\(\)\.quit\s*=|NavMesh::Clear\(\)|Links::SetLauncher\(\s*nullptr\s*\)|Audio::Shutdown\(\))"
        R"(|ClearFeatures\(\)|Bot::Disable\(\)|Cursor::SetLockState\(CursorLockMode::None\)|Debug::SetEcho\(\s*true\s*\))");
    return r;
}

// The index of the brace that closes the one at `open`.
size_t Closing(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{') ++depth;
        else if (code[i] == '}' && --depth == 0) return i;
    }
    return code.size();
}

int LineOf(const std::string& code, size_t at) { return 1 + int(std::count(code.begin(), code.begin() + long(at), '\n')); }

// The statements of the body between `open` and `close`, each with where it starts.
std::vector<std::pair<size_t, std::string>> Statements(const std::string& code, size_t open, size_t close) {
    std::vector<std::pair<size_t, std::string>> out;
    size_t start = open + 1;
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
        if (code[i] == '{' || code[i] == '(') ++depth;
        else if (code[i] == '}' || code[i] == ')') --depth;
        if (depth == 0 && (code[i] == ';' || code[i] == '}')) {
            std::string s = code.substr(start, i + 1 - start);
            size_t first = s.find_first_not_of(" \n\t");
            if (first != std::string::npos) out.push_back({start + first, s.substr(first)});
            start = i + 1;
        }
    }
    return out;
}

// Lines of a test source that reset a global the test scopes own: anywhere in a fixture's SetUp,
// TearDown, constructor or destructor (of a class that derives from another); as the first
// statement of a TEST (which has no fixture to hold a scope); as the last statement of any test.
// A reset in the middle of a test, or inside a loop or block it ends on, is one of its steps, and
// a TEST_F may clear what its fixture built before it starts. What it misses: a reset in a helper
// the fixture calls or in a class without a base, a reset written some other way, a global not
// in the list.
std::vector<int> HandResetLines(const std::string& text) {
    const std::string code = CodeOnly(text);
    std::set<int> lines;
    auto flag = [&](size_t from, size_t to) {
        const std::string part = code.substr(from, to - from);
        for (std::sregex_iterator m(part.begin(), part.end(), HandReset()), end; m != end; ++m)
            lines.insert(LineOf(code, from + size_t(m->position())));
    };

    // Fixtures derive from a test or another fixture; a helper object of a test's own steps (a
    // struct that pauses drawing while it lives) derives from nothing.
    std::set<std::string> classes;
    static const std::regex classDecl(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:[^:])");
    for (std::sregex_iterator m(code.begin(), code.end(), classDecl), end; m != end; ++m) classes.insert((*m)[1]);

    static const std::regex special(R"((?:void\s+(SetUp|TearDown|SetUpTestSuite|TearDownTestSuite)|(~?)(\w+))\s*\([^;{}()]*\)[^;{}]*\{)");
    for (std::sregex_iterator m(code.begin(), code.end(), special), end; m != end; ++m) {
        const bool fixtureHook = (*m)[1].matched;
        const bool member = !fixtureHook && classes.count((*m)[3]) && !(*m)[3].str().empty();
        if (!fixtureHook && !member) continue;
        const size_t open = size_t(m->position() + m->length() - 1);
        flag(open, Closing(code, open));
    }

    static const std::regex test(R"(\bTEST(_F|_P)?\s*\([^;{}]*\)\s*\{)");
    for (std::sregex_iterator m(code.begin(), code.end(), test), end; m != end; ++m) {
        const size_t open = size_t(m->position() + m->length() - 1);
        auto statements = Statements(code, open, Closing(code, open));
        if (statements.empty()) continue;
        // A loop or block is a step of the test, whatever it ends on.
        auto check = [&](const std::pair<size_t, std::string>& s) {
            if (s.second.find('{') == std::string::npos) flag(s.first, s.first + s.second.size());
        };
        if (!(*m)[1].matched) check(statements.front());
        check(statements.back());
    }
    return {lines.begin(), lines.end()};
}

// The one reset that has to come at a point of its own: the picture test's scene, with its meshes
// and textures, goes while the renderer is still up, before the scope's turn.
bool ResetBeforeTheRendererGoes(const SourceFile& f, int line) {
    std::istringstream in(f.text);
    std::string l, next;
    for (int n = 0; n < line && std::getline(in, l);) ++n;
    std::getline(in, next);
    return f.path == "tests/content/ScenePicture.h" && l.find("World::Get().Reset();") != std::string::npos &&
           next.find("RenderSystem::Shutdown();") != std::string::npos;
}

TEST(TestScope, NoFixtureResetsAGlobalByHand) {
    auto files = SourcesUnder("tests");
    ASSERT_FALSE(files.empty());
    std::string found;
    for (auto& f : files) {
        if (f.path.rfind("tests/support/", 0) == 0 || f.path.rfind("tests/structure/", 0) == 0) continue;
        for (int line : HandResetLines(f.text))
            if (!ResetBeforeTheRendererGoes(f, line)) found += f.path + ":" + std::to_string(line) + "\n";
    }
    EXPECT_TRUE(found.empty()) << "a global reset by hand; hold an EngineScope, GameScope or BotScope (tests/support) instead:\n"
                               << found;
}

class TestScopeScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TestScopeScan, FindsOnlyResetsTheScopesOwn) { EXPECT_EQ(HandResetLines(GetParam().text), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TestScopeScan,
    ::testing::Values(
        ScanCase{"SetUpResetsTheWorld", "class A : public ::testing::Test {\n    void SetUp() override {\n        World::Get().Reset();\n    }\n};\n", {3}},
        ScanCase{"OneLineTearDown", "class A : public ::testing::Test {\n    void TearDown() override { InputDevices::Reset(); }\n};\n", {2}},
        ScanCase{"TheLogEchoBackOn", "class A : public ::testing::Test {\n    ~A() { Debug::SetEcho(true); }\n};\n", {2}},
        ScanCase{"ConstructorAndDestructor",
                 "struct Slow : ::testing::Test {\n    Slow() { PlayerController::blockGlobal = false; }\n    ~Slow() {\n        GameScreens::current = nullptr;\n    }\n};\n",
                 {2, 4}},
        ScanCase{"ATestsFirstAndLastStatements", "TEST(A, B) {\n    World::Get().Reset();\n    Step();\n    EXPECT_TRUE(x);\n    Localization::Reset();\n}\n", {2, 5}},
        ScanCase{"AFixtureTestMayClearItsFixturesWorldFirst", "TEST_F(A, B) {\n    World::Get().Reset();\n    EXPECT_TRUE(x);\n}\n", {}},
        ScanCase{"AResetInTheMiddleIsAStep", "TEST_F(A, B) {\n    Step();\n    World::Get().Reset();\n    EXPECT_EQ(n, 0);\n}\n", {}},
        ScanCase{"ThePauseEndsInTheMiddle", "TEST_F(A, B) {\n    Time::SetTimeScale(0);\n    Time::SetTimeScale(1);\n    EXPECT_EQ(n, 0);\n}\n", {}},
        ScanCase{"SceneTextAndCommentsAreNotCode",
                 "TEST(A, B) {\n    // World::Get().Reset(); is the scope's\n    auto s = R\"({\"a\": \"World::Get().Reset()\"})\";\n    EXPECT_TRUE(Load(s));\n}\n",
                 {}},
        ScanCase{"ABlockAtTheEndIsTheLastStatement", "TEST_P(A, B) {\n    for (int i = 0; i < 3; ++i) {\n        Step();\n    }\n    Draw2D::Clear();\n}\n", {5}},
        ScanCase{"AResetInTheLoopATestEndsOnIsAStep", "TEST_F(A, B) {\n    for (int c : {1, 2}) {\n        Run(c);\n        World::Get().Reset();\n    }\n}\n", {}},
        ScanCase{"AHelperObjectOfTheTestsStepsIsLeftAlone",
                 "struct Undrawn {\n    Undrawn() { Pause(); }\n    ~Undrawn() {\n        Draw2D::Clear();\n    }\n};\n", {}},
        ScanCase{"OtherHelpersAreLeftAlone", "class A : public ::testing::Test {\n    void Load() {\n        World::Get().Reset();\n    }\n};\n", {}}),
    ScanCaseName);

}  // namespace
