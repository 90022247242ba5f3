/*
 * Runs each content script with python3 into a scratch folder and holds what it leaves there
 * against the shipped files of the same relative paths. The fixture makes the folder before a case
 * and removes it afterwards, and the script learns of it through an environment variable. The
 * checks go both ways: what the script wrote must match what is shipped, and the named or prefixed
 * shipped files must be among what it wrote.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/structure/SourceTree.h"

namespace fs = std::filesystem;

namespace {

struct Generator {
    const char* script;  // in tools/content/
    // Shipped files the script must write, and a pattern (folder + name prefix) of which it must
    // write every shipped file.
    std::vector<std::string> files;
    // A folder relative to the project root and the start of a file name in it; an empty
    // everyFileIn switches this check off.
    std::string everyFileIn, startingWith;
};

// Binary mode keeps line endings as they are, which a byte comparison needs. A file that cannot be
// opened reads as empty text, and the test below reports that as "not shipped".
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "line N" of the first difference, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    int line = 1;
    for (size_t k = 0; k < i; ++k) line += a[k] == '\n';
    return "line " + std::to_string(line);
}

class GeneratedContent : public ::testing::TestWithParam<Generator> {
protected:
    void SetUp() override {
        // The script name keeps the cases apart and the process id keeps test processes running
        // side by side apart.
        out = fs::path(NG_TEST_ARTIFACTS) / ("generated-" + std::string(GetParam().script) + "-" + std::to_string(::getpid()));
        // Files left by an earlier run under the same name would otherwise count as written by
        // this one.
        fs::remove_all(out);
        for (const char* sub : {"content/scenes", "content/templates", "content/animators"}) fs::create_directories(out / sub);
    }
    void TearDown() override { fs::remove_all(out); }

    // NG_CONTENT_ROOT is set for this one command only, so the test's own environment stays as it
    // was. The result is the status from std::system, where 0 means that the script ran and
    // succeeded.
    int Run() const {
        std::string cmd = "NG_CONTENT_ROOT='" + out.string() + "' python3 '" + std::string(NG_SOURCE_DIR) + "/tools/content/" +
                          GetParam().script + ".py'";
        return std::system(cmd.c_str());
    }
    fs::path out;
};

TEST_P(GeneratedContent, TheScriptWritesTheShippedFilesByteForByte) {
    const Generator& g = GetParam();
    ASSERT_EQ(Run(), 0) << "python3 tools/content/" << g.script << ".py failed";
    std::vector<std::string> written;
    for (auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) written.push_back(fs::relative(e.path(), out).generic_string());
    // With nothing written, the comparison loop below would pass without comparing anything.
    ASSERT_FALSE(written.empty());
    for (auto& f : written) {
        std::string made = ReadFile(out / f), shipped = ReadFile(fs::path(NG_SOURCE_DIR) / f);
        // EXPECT_TRUE on the comparison keeps both whole files out of the failure message, which
        // names only the first differing line.
        EXPECT_TRUE(made == shipped) << f << " differs from what " << g.script << ".py writes ("
                                     << (shipped.empty() ? "not shipped" : FirstDifference(made, shipped))
                                     << "): run the script and commit its output";
    }
    for (auto& f : g.files)
        EXPECT_NE(std::find(written.begin(), written.end(), f), written.end()) << g.script << ".py no longer writes " << f;
    if (g.everyFileIn.empty()) return;
    // The opposite direction to the loop over written files: a shipped file that the script has
    // stopped making shows up only here. Subfolders are not entered.
    for (auto& e : fs::directory_iterator(fs::path(NG_SOURCE_DIR) / g.everyFileIn)) {
        std::string name = e.path().filename().string();
        if (name.rfind(g.startingWith, 0) != 0) continue;
        std::string rel = g.everyFileIn + "/" + name;
        EXPECT_NE(std::find(written.begin(), written.end(), rel), written.end())
            << rel << " is shipped but " << g.script << ".py does not write it";
    }
}

// The script name is also the case name, so it must be unique here and made of letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Scripts, GeneratedContent,
    ::testing::Values(Generator{"diner", {"content/scenes/Diner.json"}, "", ""},
                      Generator{"testkitchen", {"content/scenes/TestKitchen.json"}, "", ""},
                      Generator{"customers", {"content/animators/Customer.json"}, "content/templates", "Customer"},
                      Generator{"kitchen", {"content/templates/Fryer.json", "content/templates/FriesContainer.json", "content/templates/RawFries.json", "content/templates/RawOnionRings.json", "content/templates/RawNuggets.json", "content/templates/CoffeeMachine.json", "content/templates/CoffeeCup.json", "content/templates/CupLid.json", "content/templates/CoffeeCapsuleItem.json", "content/templates/Pancake.json", "content/templates/BatterMark.json", "content/templates/PancakeMix.json", "content/templates/Knife.json", "content/templates/SausagePackage.json", "content/templates/WholeTomato.json", "content/templates/Rat.json", "content/templates/Cookbook.json", "content/animators/FryerBasket.json", "content/animators/CoffeePour.json"}, "content/materials", "Nugget"}),
    [](const auto& info) { return std::string(info.param.script); });

}  // namespace
