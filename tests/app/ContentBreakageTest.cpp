// Breaks one shipped content file at a time and starts the real game on the result. Every case
// ends one of two ways: a clean error (exit 1, the file, where in it, and what was wrong on one
// line), or one warning naming the file and a fallback, with the game reaching the diner.
// Never a crash, never an intro that stays up for ever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "tests/app/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Error stands for exit code 1, Warning for exit code 0 with the Diner scene reached. Either way
// exactly one output line may name the file.
enum class Outcome { Error, Warning };

// One row of the table. The name also becomes the test's name and part of its folder's name, so it
// must be unique and made of letters, digits or underscores.
struct Breakage {
    const char* name;
    const char* kind;  // the kind of content file, for the table's summary
    const char* file;  // under content/
    // The broken text from the shipped one; nullopt removes the file.
    std::function<std::optional<std::string>(const std::string& shipped)> mutate;
    Outcome outcome;
    std::string says;  // part of the one line about the file
};

// GoogleTest finds this overload by the argument's type and uses it to print a row; without it, a
// failure would show the struct's raw bytes.
void PrintTo(const Breakage& c, std::ostream* os) { *os << c.name; }

// Nested(3) gives "[[[]]]". The result is valid JSON at any depth above zero, so the depth alone
// is what the game can object to.
std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Mutations, each from the shipped text.
auto Truncate() {
    // Keeps the first half by bytes, rounded down: 101 bytes become 50. A JSON object cut this way
    // loses its closing brace.
    return [](const std::string& s) -> std::optional<std::string> { return s.substr(0, s.size() / 2); };
}
auto Remove() {
    return [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
}
auto Replace(std::string from, std::string to) {
    // Both strings are captured by value because the mutation runs long after the call that made
    // it has returned.
    return [from, to](const std::string& s) -> std::optional<std::string> {
        const size_t at = s.find(from);
        // Text that is gone from the shipped file would leave nothing broken and the case
        // meaningless. The test body recognises this sentence by its beginning, so the two
        // wordings must stay the same.
        if (at == std::string::npos) return "the shipped file no longer holds " + from;
        // The first match is replaced and later ones stay.
        return s.substr(0, at) + to + s.substr(at + from.size());
    };
}
// Puts `value` (raw JSON text) in front of the first key of the top object.
auto Prepend(std::string key, std::string value) {
    return [key, value](const std::string& s) -> std::optional<std::string> {
        // With key "deep" and value "[]", {"a": 1} becomes {"deep": [], "a": 1}. The comma after
        // the value relies on the object having at least one key already.
        const size_t brace = s.find('{');
        return s.substr(0, brace + 1) + "\"" + key + "\": " + value + ", " + s.substr(brace + 1);
    };
}

// The file is given relative to content/, so a line with the full path matches as well.
std::vector<std::string> LinesNaming(const std::string& out, const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find(file) != std::string::npos) lines.push_back(line);
    return lines;
}

// Gives each case its own content folder, in which one file can be broken while the shipped ones
// stay as they are.
class ContentBreakage : public ::testing::TestWithParam<Breakage> {
protected:
    void SetUp() override {
        // The process id and the case name keep test runs that go on at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("ng-break-" + std::to_string(::getpid()) + "-" + std::string(GetParam().name));
        // Leftovers from an earlier process with the same id would make create_symlink throw on a
        // name that exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        // Links to every shipped file, so that only the broken one is a copy.
        const fs::path shipped = NG_CONTENT_DIR;
        for (const auto& e : fs::recursive_directory_iterator(shipped)) {
            const fs::path to = dir / "content" / fs::relative(e.path(), shipped);
            // The iterator reports a folder before what is in it, so a link's parent folder is
            // there when the link is made.
            if (e.is_directory()) fs::create_directories(to);
            else fs::create_symlink(e.path(), to);
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(ContentBreakage, EndsInACleanErrorOrOneWarningAndAFallback) {
    const Breakage& c = GetParam();
    const fs::path target = dir / "content" / c.file;
    std::string shipped;
    {
        // Binary mode keeps the bytes as shipped. A row that names a file which does not exist
        // stops here.
        std::ifstream in(fs::path(NG_CONTENT_DIR) / c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        shipped.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::optional<std::string> broken = c.mutate(shipped);
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test. A removed file has no text and passes.
    ASSERT_TRUE(!broken || broken->rfind("the shipped file no longer holds", 0) != 0) << *broken;
    // The link has to go before the write: opening it for output would follow it and overwrite the
    // shipped file.
    fs::remove(target);
    // With no text the file simply stays missing. The temporary stream closes at the end of this
    // statement, so the text is written out before the game starts.
    if (broken) std::ofstream(target, std::ios::binary) << *broken;

    // The state dump goes to standard output and RunGame merges standard error into it, so one
    // string holds both the log and the scene name looked for below.
    const GameRun r = RunGame("--headless --max-seconds 8 --dump-state - --data-dir " + (dir / "data").string(),
                          "NIGHTGRILL_CONTENT=" + (dir / "content").string());
    const std::vector<std::string> lines = LinesNaming(r.out, c.file);
    if (c.outcome == Outcome::Error) {
        EXPECT_EQ(r.code, 1) << r.out.substr(0, 4000);
    } else {
        EXPECT_EQ(r.code, 0) << r.out.substr(0, 4000);
        EXPECT_NE(r.out.find("\"scene\": \"Diner\""), std::string::npos) << "the game did not reach the diner";
    }
    // No line means the fault went unreported, and two mean it was reported twice. This is an
    // ASSERT because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << "one line about " << c.file << ":\n" << r.out.substr(0, 4000);
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
}

// The Warning rows are for sounds, the mixer, fonts and the string table; the other kinds stop the
// game. 1e400 is too large for a double and fails in the parser, while 5e38 fits a double but not
// a float, whose limit is about 3.4e38. The short string table row loses two fields, which is why
// it has 16 of 18.
const Breakage kBreakages[] = {
    {"BuildListTruncated", "build list", "scenes/build.json", Truncate(), Outcome::Error, "bad JSON at line"},
    {"BuildListMissing", "build list", "scenes/build.json", Remove(), Outcome::Error, "cannot open"},
    {"BuildListSceneOutside", "build list", "scenes/build.json", Replace("\"Diner\"", "\"../../../etc/passwd\""),
     Outcome::Error, "/scenes/1: expected a scene name"},

    {"IntroTruncated", "scene", "scenes/Intro.json", Truncate(), Outcome::Error, "bad JSON at line"},
    {"DinerTruncated", "scene", "scenes/Diner.json", Truncate(), Outcome::Error, "bad JSON at line"},
    {"DinerMissing", "scene", "scenes/Diner.json", Remove(), Outcome::Error, "cannot open"},
    {"DinerWrongType", "scene", "scenes/Diner.json", Replace("\"materials\": [\"Steel\"", "\"materials\": [7"),
     Outcome::Error, "expected"},
    {"DinerNumberOutOfRange", "scene", "scenes/Diner.json", Prepend("farAway", "1e400"), Outcome::Error,
     "number overflow parsing '1e400'"},
    {"DinerNumberPastAFloat", "scene", "scenes/Diner.json", Prepend("farAway", "[0, 5e38]"), Outcome::Error,
     "5e38 is out of range"},
    {"DinerMissingReference", "scene", "scenes/Diner.json", Replace("\"ref\": \"Points/StartingPos\"", "\"ref\": \"Points/Nowhere\""),
     Outcome::Error, "Points/Nowhere"},
    {"DinerNestedTooDeep", "scene", "scenes/Diner.json", Prepend("deep", Nested(50000)), Outcome::Error,
     "nested deeper than 256 levels"},
    {"DinerTemplateOutside", "scene", "scenes/Diner.json", Replace("\"template\": \"Sausage\"", "\"template\": \"../../../etc/x\""),
     Outcome::Error, "bad template name"},
    {"DinerMaterialOutside", "scene", "scenes/Diner.json", Replace("\"materials\": [\"Steel\"", "\"materials\": [\"../../../../etc/passwd\""),
     Outcome::Error, "bad materials asset name"},

    {"TemplateTruncated", "template", "templates/Sausage.json", Truncate(), Outcome::Error, "bad JSON at line"},
    {"TemplateMissing", "template", "templates/Sausage.json", Remove(), Outcome::Error, "no template \"Sausage\""},
    {"TemplateNestedTooDeep", "template", "templates/Sausage.json", Prepend("deep", Nested(50000)), Outcome::Error,
     "nested deeper"},
    {"TemplateWrongType", "template", "templates/Player.json", Replace("\"layer\": 10", "\"layer\": \"ten\""), Outcome::Error,
     "/layer: expected a layer"},

    {"MaterialTruncated", "material", "materials/Steel.json", Truncate(), Outcome::Error, "bad JSON at line"},
    {"MaterialNumberOutOfRange", "material", "materials/Steel.json", Prepend("_Smoothness", "-1e999"), Outcome::Error,
     "number overflow"},
    {"MaterialTextureOutside", "material", "materials/Steel.json", Replace("\"_MainTex\": \"Steel\"", "\"_MainTex\": \"/etc/passwd\""),
     Outcome::Error, "bad textures asset name"},
    {"TextureTruncated", "texture", "textures/Steel.json", Truncate(), Outcome::Error, "bad JSON at line"},
    {"TextureWrongType", "texture", "textures/Steel.json", Replace("\"size\": 32", "\"size\": \"large\""),
     Outcome::Error, "/size: expected"},
    {"ShaderTruncated", "shader", "shaders/Decal/Retro.glsl", Truncate(), Outcome::Error, "a shader has both stages"},
    {"ShaderIncludeOutside", "shader", "shaders/Retro/Lit.glsl", Replace("\"Retro/LitBody.glsl\"", "\"../../../etc/passwd\""),
     Outcome::Error, "includes stay inside content/shaders"},
    {"VolumeTruncated", "volume profile", "volumes/RetroNight.json", Truncate(), Outcome::Error, "bad JSON at line"},
    {"AnimatorTruncated", "animator", "animators/Customer.json", Truncate(), Outcome::Error, "bad JSON at line"},

    {"InputAssetTruncated", "input-action asset", "input/NewInputSystem.inputactions", Truncate(), Outcome::Error,
     "bad JSON at line"},
    {"InputAssetNumberOutOfRange", "input-action asset", "input/NewInputSystem.inputactions", Prepend("version", "1e400"),
     Outcome::Error, "number overflow"},

    {"SoundTruncated", "sound recipe", "sounds/ambientDrone.json", Truncate(), Outcome::Warning, "plays as silence"},
    {"SoundNumberOutOfRange", "sound recipe", "sounds/ambientDrone.json", Prepend("duration", "1e400"), Outcome::Warning,
     "plays as silence"},
    {"MixerTruncated", "mixer", "sounds/Mixer.json", Truncate(), Outcome::Warning, "using the built-in mixer"},
    {"FontsTruncated", "font list", "fonts.json", Truncate(), Outcome::Warning, "using the built-in font"},
    {"StringTableMissing", "string table", "loc/LocTable.csv", Remove(), Outcome::Warning, "no string table"},
    {"StringTableRowShort", "string table", "loc/LocTable.csv", Replace(",Den,Дан\n", "\n"), Outcome::Warning,
     ":2: entry \"Day\" has 16 fields, the header names 18"},
};

INSTANTIATE_TEST_SUITE_P(Files, ContentBreakage, ::testing::ValuesIn(kBreakages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
