/*
 * Checks that includes inside the engine and the game run only downwards through a written order
 * of folders, and that library headers stay in the folders that wrap them. Each source is split
 * into its include lines; both ends of an include are reduced to a folder of the layer, and their
 * positions in the order are compared. Anything wrong becomes one line of text, and a test passes
 * when there are none. The same functions also run on single made-up files, which shows that they
 * still find what they should.
 */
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
// The position in the list is the rank: kitchen is 3 and flow is 4, so flow may include kitchen
// but not the other way round. A new folder needs a place here, or the tests below fail.
const std::vector<std::string> kGameOrder = {"audio", "render", "core", "kitchen", "flow", "story", "ui", "console", "bot"};

// Library headers (by how their names start) and the engine folders that wrap them: only those
// include them, and the game never does (it speaks only the engine's API).
struct LibraryHome {
    std::vector<std::string> headers;
    // Compared with the start of the including file's path; the closing slash stops a folder from
    // matching another whose name merely begins the same way.
    std::vector<std::string> folders;
};
// Any of a row's folders may include any of its headers. The GL row names a subfolder, so the rest
// of engine/render/ is kept out as well.
const std::vector<LibraryHome> kLibraryHomes = {
    {{"SDL"}, {"engine/platform/", "engine/input/"}},
    {{"epoxy/", "GL/"}, {"engine/render/gl/"}},
    {{"btBullet", "BulletCollision/", "BulletDynamics/", "LinearMath/"}, {"engine/physics/"}},
    {{"AL/"}, {"engine/audio/"}},
    {{"sqlite3"}, {"engine/prefs/"}},
    {{"ft2build", "freetype/", "hb", "fribidi"}, {"engine/text/"}},
    {{"Recast", "Detour"}, {"engine/nav/"}},
};

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Why `path` may not include `target`, a library header; empty when it may.
std::string LibraryMisplaced(const std::string& path, const std::string& target) {
    // The first header prefix that fits decides the answer, so a prefix must not also fit another
    // library's headers.
    for (auto& home : kLibraryHomes)
        for (auto& header : home.headers) {
            if (!StartsWith(target, header)) continue;
            // Tested before the homes, so that the game is pointed to the engine's API and not to
            // a folder list.
            if (StartsWith(path, "game/")) return "a library header; use the engine's API";
            std::string homes;
            // Collects the homes for the message while looking for a fitting one. For SDL.h in
            // engine/ui/Canvas.cpp none fits, and the result is "only engine/platform/ or
            // engine/input/ includes SDL".
            for (auto& folder : home.folders) {
                if (StartsWith(path, folder)) return {};
                homes += (homes.empty() ? "" : " or ") + folder;
            }
            return "only " + homes + " includes " + header;
        }
    return {};
}

struct Include {
    std::string target;  // as written between the quotes or angle brackets
    int line = 0;
};

// Takes the raw text, since CodeOnly would blank the quoted names. An include behind // is still
// left out, because only spaces may stand before the #.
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
    // A path outside the layer gives the same empty result as a file at its top; for both, the
    // caller skips the order check.
    if (path.rfind(layer + "/", 0) != 0) return {};
    std::string rest = path.substr(layer.size() + 1);
    size_t slash = rest.find('/');
    return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

// Returns -1 for a folder that is not in the order; callers must test for it before comparing
// ranks.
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
            // This needs its own check: seen from the engine, a game path has no folder, so the
            // comparison of ranks below would let it through.
            if (layer == "engine" && inc.target.rfind("game/", 0) == 0) {
                wrong.push_back(where + " (the engine never includes the game)");
                continue;
            }
            // Comes before the skip for files at the top of the layer, so that they are held to
            // the library rule too.
            if (std::string why = LibraryMisplaced(f.path, inc.target); !why.empty()) wrong.push_back(where + " (" + why + ")");
            if (from.empty()) continue;
            std::string to = FolderOf(inc.target, layer);
            // Here the target is a library or standard header, belongs to another layer, lies at
            // the top of this one, or shares the file's own folder; the order says nothing about
            // these.
            if (to.empty() || to == from) continue;
            // Both -1 cases are handled before the comparison, as an unknown target would
            // otherwise rank below everything and pass. For kitchen including story, a is 3 and b
            // is 5, so the include is reported as going up.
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

// The order is held by pointer, so a case refers to one of the two lists above without copying it.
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

// Finds unplaced folders that the include test can miss: that one notices a folder only when an
// include crosses between it and another folder of the layer.
TEST_P(Layering, EveryFolderHasItsPlaceInTheOrder) {
    std::vector<std::string> missing;
    for (auto& f : SourcesUnder(GetParam().layer)) {
        std::string folder = FolderOf(f.path, GetParam().layer);
        // The second search keeps a folder with many files from being listed more than once.
        if (!folder.empty() && Rank(*GetParam().order, folder) < 0 &&
            std::find(missing.begin(), missing.end(), folder) == missing.end())
            missing.push_back(folder);
    }
    EXPECT_TRUE(missing.empty()) << "folders without a place in docs/architecture.md and this test: " << Lines(missing);
}

INSTANTIATE_TEST_SUITE_P(Layers, Layering,
                         ::testing::Values(LayerCase{"engine", &kEngineOrder}, LayerCase{"game", &kGameOrder}),
                         [](const auto& info) { return std::string(info.param.layer); });

// The last field is the number of complaints expected, not their wording.
struct IncludeCase {
    const char* name;
    const char* path;
    const char* text;
    int wrong;
};

class IncludeRules : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeRules, AreReadFromTheSource) {
    const IncludeCase& c = GetParam();
    // The part before the first slash is the layer, so "game/flow/Customer.cpp" is checked as
    // "game" against the game's order.
    std::string layer = std::string(c.path).substr(0, std::string(c.path).find('/'));
    auto wrong = WrongWayIncludes({{c.path, c.text}}, layer, layer == "game" ? kGameOrder : kEngineOrder);
    EXPECT_EQ(int(wrong.size()), c.wrong) << Lines(wrong);
}

// UnknownFolder includes a placed folder from an unplaced one, and the unplaced side alone is
// enough for a complaint. TopOfTheLayer reaches up to bot, the highest folder, and is allowed
// because its own file has no folder.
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
                      IncludeCase{"LibraryInItsSecondHome", "engine/input/InputDriver.cpp", "#include <SDL.h>\n", 0},
                      IncludeCase{"LibraryOutsideItsHome", "engine/ui/Canvas.cpp", "#include <SDL.h>\n", 1},
                      IncludeCase{"GlInTheGlFolder", "engine/render/gl/GLDevice.h", "#include <epoxy/gl.h>\n", 0},
                      IncludeCase{"GlElsewhereInRender", "engine/render/Material.cpp", "#include <epoxy/gl.h>\n", 1},
                      IncludeCase{"BulletOutsidePhysics", "engine/nav/NavMesh.cpp", "#include <btBulletDynamicsCommon.h>\n", 1},
                      IncludeCase{"UnknownFolder", "game/cellar/Rat.cpp", "#include \"game/core/GrabObject.h\"\n", 1},
                      IncludeCase{"TopOfTheLayer", "game/GameTypes.cpp", "#include \"game/bot/Bot.h\"\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
