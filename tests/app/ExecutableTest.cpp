// Runs the real executable the way a player or a script would and checks what it prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "tests/app/RunGame.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/EngineScope.h"

namespace fs = std::filesystem;

namespace {
class Executable : public ::testing::Test {
protected:
    // A test that reads the run's stored preferences opens them here; the scope closes them again.
    EngineScope scope;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ng-exe-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "content/scenes");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::string Env() const { return "NIGHTGRILL_CONTENT=" + (dir / "content").string(); }
    std::string DataDir() const { return " --data-dir " + (dir / "data").string(); }
    fs::path dir;
};

TEST_F(Executable, DemoRunsFiveSecondsAndSnapshotsItsState) {
    auto r = RunGame("--headless --scene Demo --max-seconds 5 --dump-state - --bench" + DataDir());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Demo: Spinner tick 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("answered its delayed call"), std::string::npos);
    auto brace = r.out.find("{\n");
    auto end = r.out.rfind("}\n");
    ASSERT_NE(brace, std::string::npos);
    auto j = nlohmann::json::parse(r.out.substr(brace, end - brace + 1));
    EXPECT_EQ(j["scene"], "Demo");
    EXPECT_EQ(j["frame"], 300);
    EXPECT_NEAR(double(j["realTime"]), 5.0, 1e-6);
    EXPECT_EQ(j["objects"], 3);
    EXPECT_NE(r.out.find("frame-ms median="), std::string::npos);
    EXPECT_NE(r.out.find("frames=300"), std::string::npos);
    // The demo scene has no main menu: its menu time is the "never" value.
    EXPECT_NE(r.out.find("start-clock first-frame="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" menu=-1.000000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" frames-to-menu=-1\n"), std::string::npos) << r.out;
    // Headless: no window was made, and start-up ended after Run began.
    EXPECT_NE(r.out.find(" window=-1.000000"), std::string::npos) << r.out;
    double run = 0, ready = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + r.out.find(" run="), " run=%lf window=%*f ready=%lf", &run, &ready), 2) << r.out;
    EXPECT_GT(run, 0.0);
    EXPECT_GE(ready, run);
}

TEST_F(Executable, SameSeedSameRun) {
    auto a = RunGame("--headless --scene Demo --max-frames 90 --seed 4 --dump-state -" + DataDir());
    auto b = RunGame("--headless --scene Demo --max-frames 90 --seed 4 --dump-state -" + DataDir());
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
}

// The display and sound libraries are opened only for a window and a sound device: a headless
// run to the main menu never loads them (the dynamic loader's own log names every file it opens).
TEST_F(Executable, AHeadlessRunLoadsNoDisplayOrSoundLibrary) {
    auto r = RunGame("--headless --max-frames 20" + DataDir(), "LD_DEBUG=files");
    ASSERT_EQ(r.code, 0) << r.out;
    struct Case {
        const char* library;
        bool loaded;
    };
    const Case cases[] = {
        {"libsqlite3.so", true},  // the log is there: a library every run needs
        {"libSDL2-2.0.so", false},
        {"libopenal.so", false},
        {"libX11.so", false},
        {"libpulse.so", false},
        {"libasound.so", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.out.find(std::string("file=") + c.library) != std::string::npos, c.loaded) << c.library;
}

TEST_F(Executable, BadSwitchExitsTwoWithUsage) {
    auto r = RunGame("--headless --max-frames lots");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("usage: nightgrill"), std::string::npos);
}

TEST_F(Executable, BadContentExitsOneWithOneLineNamingFileAndPointer) {
    Write("content/scenes/build.json", R"({"scenes": ["Broken"]})");
    Write("content/scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    auto r = RunGame("--headless --max-frames 1" + DataDir(), Env());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Broken.json: /objects/0/components/0/type: unknown component type \"NoSuchThing\""),
              std::string::npos)
        << r.out;
}

TEST_F(Executable, MissingBuildListIsReported) {
    auto r = RunGame("--headless --max-frames 1" + DataDir(), Env());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("build.json"), std::string::npos) << r.out;
}
// Quitting a few frames in, while the intro still builds the diner in the background.
TEST_F(Executable, QuittingWhileTheGameSceneLoadsShutsDownCleanly) {
    for (const char* frames : {"1", "3", "12"}) {
        auto r = RunGame(std::string("--headless --max-frames ") + frames + DataDir());
        EXPECT_EQ(r.code, 0) << "after " << frames << " frames:\n" << r.out;
        EXPECT_EQ(r.out.find("corrupted"), std::string::npos) << r.out;
    }
}

struct DumpCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> target;
};

class UnwritableDump : public Executable, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(UnwritableDump, IsReportedAndTheRunFails) {
    const std::string target = GetParam().target(dir);
    auto r = RunGame("--headless --scene Demo --max-frames 2 --dump-state " + target + DataDir());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("--dump-state: cannot write " + target), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UnwritableDump,
    ::testing::Values(DumpCase{"MissingFolder", [](const fs::path& d) { return (d / "no/such/folder/state.json").string(); }},
                      DumpCase{"AFolder", [](const fs::path& d) { return d.string(); }},
                      DumpCase{"FullDevice", [](const fs::path&) { return std::string("/dev/full"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The same line as a broken first scene, and the same exit code, when the scene the intro loads
// in the background is the broken one.
TEST_F(Executable, ABrokenGameSceneStopsTheIntroWithItsLine) {
    Write("content/scenes/build.json", R"({"scenes": ["Intro", "Game"]})");
    Write("content/scenes/Intro.json", R"({"objects": [{"name": "Loader", "components": [{"type": "IntroSceneController"}]}]})");
    Write("content/scenes/Game.json", "{\"objects\": [\n  {\"name\": \"A\", \"layer\": 1e400}]}");
    auto r = RunGame("--headless --max-seconds 5" + DataDir(), Env());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("content/scenes/Game.json: /: bad JSON at line 2, column 26: number overflow parsing '1e400'"),
              std::string::npos)
        << r.out;
}


// The small test night played through the executable by a script of player input: the phone, the
// fuse box, one guest served, and the wall clock, which stores the next day and opens its screen.
TEST_F(Executable, TheTestNightIsPlayedToTheClockAndTheNextDaysTitle) {
    Write("night.txt", R"(# the day screen hands over the player; step over in front of the telephone and face it
7.0   key a down
+0.75 key a up
+0.1  key s down
+0.13 key s up
+0.2  mouse move -643 0
+0.3  mouse move 0 -78
# it rings 5 to 8 s after the day screen: pick up and listen to the call
15.0  mouse left click
+0.6  mouse left click
+0.6  mouse left click
+0.6  mouse left click
# the call ends in a black-out: round the kitchen to the fuse box on the east wall
+1.0  mouse move 643 78
+0.2  key w down
+0.3  key w up
+0.1  key d down
+1.5  key d up
+0.2  mouse move 643 0
+0.3  mouse left click
# back to the counter, where the guest comes to order
+0.5  mouse move -643 0
+0.2  key a down
+0.8  key a up
+0.3  mouse move 0 -116
33.0  mouse left click
+0.6  mouse left click
+0.6  mouse left click
# the leaf of lettuce on the counter, thrown to the guest, who thanks and pays
+0.3 mouse move 0 -250
+0.3 mouse left click
+0.4 mouse move 0 150
+0.4 mouse left click
+2.5 mouse left click
+0.6 mouse left click
+0.6 mouse left click
# the guest leaves and the clock rings: turn round to it and press it
+1.0 mouse move 1286 0
+0.2 key w down
+1.33 key w up
+0.3 mouse move 0 250
+0.3 mouse move -180 190
45.0 mouse left click
)");
    auto r = RunGame("--headless --scene TestNight --mode story --max-seconds 47.5 --dump-state " + (dir / "state.json").string() +
                     " --input-script " + (dir / "night.txt").string() + DataDir());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Trying to play 0"), std::string::npos) << "the call was answered";
    EXPECT_NE(r.out.find("Trying to play 2"), std::string::npos) << "the guest thanked";
    std::ifstream in(dir / "state.json");
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["ordersCompleted"], 1);
    EXPECT_EQ(j["currentDay"], 1);
    EXPECT_EQ(j["fadeScreen"]["text"], "Day 2") << "the next day's title is on the screen";
    EXPECT_EQ(j["fadeScreen"]["alpha"], 1.0);
    ASSERT_TRUE(PlayerPrefs::Open((dir / "data").string()));
    EXPECT_EQ(PlayerPrefs::GetInt("currentDay", -1), 1) << "the next day is stored";
}
}  // namespace
