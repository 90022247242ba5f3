#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/structure/SourceTree.h"

namespace {

// The folders of each layer, lowest first, as docs/architecture.md writes them: a folder includes
// only from its own layer's folders before it (and from lower layers). A file at the top of the
// layer (engine/EngineTypes.cpp) may include any folder of it.
const std::vector<std::string> kEngineOrder = {"core", "prefs", "scene", "data", "physics", "nav", "platform",
                                               "input", "audio", "render", "anim", "text", "ui", "loc"};
const std::vector<std::string> kGameOrder = {"audio", "render", "core", "kitchen", "flow", "story", "ui", "console", "bot"};

// Library headers the game never includes: it speaks only the engine's API.
const std::vector<std::string> kLibraryHeaders = {"SDL", "epoxy/", "GL/", "btBullet", "BulletCollision/", "BulletDynamics/",
                                                  "LinearMath/", "AL/", "sqlite3", "ft2build", "freetype/", "hb", "fribidi",
                                                  "Recast", "Detour"};

struct Include {
    std::string target;  // as written between the quotes or angle brackets
    int line = 0;
};

std::vector<Include> IncludesOf(const std::string& text) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<Include> out;
    std::istringstream lines(text);
    int n = 0;
    for (std::string l; std::getline(lines, l);) {
        ++n;
        std::smatch m;
        if (std::regex_search(l, m, include)) out.push_back({m[1], n});
    }
    return out;
}

// The folder of a path inside a layer ("game/kitchen/Bun.h" -> "kitchen"); empty for a file at
// the layer's top.
std::string FolderOf(const std::string& path, const std::string& layer) {
    if (path.rfind(layer + "/", 0) != 0) return {};
    std::string rest = path.substr(layer.size() + 1);
    size_t slash = rest.find('/');
    return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

int Rank(const std::vector<std::string>& order, const std::string& folder) {
    auto it = std::find(order.begin(), order.end(), folder);
    return it == order.end() ? -1 : int(it - order.begin());
}

// Every include in `files` that runs against the order, as "file:line: includes target (why)".
std::vector<std::string> WrongWayIncludes(const std::vector<SourceFile>& files, const std::string& layer,
                                          const std::vector<std::string>& order) {
    std::vector<std::string> wrong;
    for (auto& f : files) {
        std::string from = FolderOf(f.path, layer);
        for (auto& inc : IncludesOf(f.text)) {
            std::string where = f.path + ":" + std::to_string(inc.line) + ": includes " + inc.target;
            if (layer == "engine" && inc.target.rfind("game/", 0) == 0) {
                wrong.push_back(where + " (the engine never includes the game)");
                continue;
            }
            if (layer == "game")
                for (auto& lib : kLibraryHeaders)
                    if (inc.target.rfind(lib, 0) == 0) wrong.push_back(where + " (a library header; use the engine's API)");
            if (from.empty()) continue;
            std::string to = FolderOf(inc.target, layer);
            if (to.empty() || to == from) continue;
            int a = Rank(order, from), b = Rank(order, to);
            if (a < 0) wrong.push_back(where + " (" + layer + "/" + from + " is not in the order)");
            else if (b < 0) wrong.push_back(where + " (" + layer + "/" + to + " is not in the order)");
            else if (b > a) wrong.push_back(where + " (" + to + " is above " + from + ")");
        }
    }
    return wrong;
}

std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (auto& l : v) s += l + "\n";
    return s;
}

struct LayerCase {
    const char* layer;
    const std::vector<std::string>* order;
};

class Layering : public ::testing::TestWithParam<LayerCase> {};

TEST_P(Layering, EveryIncludeRunsDownTheWrittenOrder) {
    auto files = SourcesUnder(GetParam().layer);
    ASSERT_FALSE(files.empty());
    auto wrong = WrongWayIncludes(files, GetParam().layer, *GetParam().order);
    EXPECT_TRUE(wrong.empty()) << "against the order in docs/architecture.md:\n" << Lines(wrong);
}

TEST_P(Layering, EveryFolderHasItsPlaceInTheOrder) {
    std::vector<std::string> missing;
    for (auto& f : SourcesUnder(GetParam().layer)) {
        std::string folder = FolderOf(f.path, GetParam().layer);
        if (!folder.empty() && Rank(*GetParam().order, folder) < 0 &&
            std::find(missing.begin(), missing.end(), folder) == missing.end())
            missing.push_back(folder);
    }
    EXPECT_TRUE(missing.empty()) << "folders without a place in docs/architecture.md and this test: " << Lines(missing);
}

INSTANTIATE_TEST_SUITE_P(Layers, Layering,
                         ::testing::Values(LayerCase{"engine", &kEngineOrder}, LayerCase{"game", &kGameOrder}),
                         [](const auto& info) { return std::string(info.param.layer); });

struct IncludeCase {
    const char* name;
    const char* path;
    const char* text;
    int wrong;
};

class IncludeRules : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeRules, AreReadFromTheSource) {
    const IncludeCase& c = GetParam();
    std::string layer = std::string(c.path).substr(0, std::string(c.path).find('/'));
    auto wrong = WrongWayIncludes({{c.path, c.text}}, layer, layer == "game" ? kGameOrder : kEngineOrder);
    EXPECT_EQ(int(wrong.size()), c.wrong) << Lines(wrong);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRules,
    ::testing::Values(IncludeCase{"Downward", "game/flow/Customer.cpp", "#include \"game/kitchen/Bun.h\"\n", 0},
                      IncludeCase{"Upward", "game/kitchen/Plate.cpp", "#include \"game/story/ReactionController.h\"\n", 1},
                      IncludeCase{"UpwardIndented", "game/core/GrabObject.cpp", "  #  include \"game/flow/GameManager.h\"\n", 1},
                      IncludeCase{"OwnFolder", "game/kitchen/Plate.cpp", "#include \"game/kitchen/Plate.h\"\n", 0},
                      IncludeCase{"EngineFromGame", "game/core/GrabObject.cpp", "#include \"engine/ui/Canvas.h\"\n", 0},
                      IncludeCase{"GameFromEngine", "engine/scene/World.cpp", "#include \"game/core/GrabObject.h\"\n", 1},
                      IncludeCase{"EngineUpward", "engine/scene/World.cpp", "#include \"engine/render/Camera.h\"\n", 1},
                      IncludeCase{"LibraryInGame", "game/ui/MenuLinks.cpp", "#include <SDL.h>\n", 1},
                      IncludeCase{"LibraryInEngine", "engine/platform/Window.cpp", "#include <SDL.h>\n", 0},
                      IncludeCase{"UnknownFolder", "game/cellar/Rat.cpp", "#include \"game/core/GrabObject.h\"\n", 1},
                      IncludeCase{"TopOfTheLayer", "game/GameTypes.cpp", "#include \"game/bot/Bot.h\"\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
