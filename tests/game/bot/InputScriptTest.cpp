/*
 * Checks the input script from its text to the player's actions. Bad text and unsuitable files
 * must be refused with an exact message while the script loaded before stays in place. Good
 * scripts are started and the frames in which their events reach Input are recorded, or the player
 * is watched as it walks and grabs. All tests share the one InputScript::Get(), so each has to
 * load its script before Start, and TearDown stops it.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Time.h"
#include "game/bot/InputScript.h"
#include "tests/game/bot/BotKitchenScene.h"
#include "tests/support/CaseName.h"

namespace {

class InputScriptTest : public BotKitchenScene {
protected:
    // The script object outlives the test, so it is stopped before the scene goes; otherwise its
    // remaining events could reach the next test.
    void TearDown() override {
        InputScript::Get().Stop();
        BotKitchenScene::TearDown();
    }
    // The name "play.txt" opens no file here; it only heads the error messages.
    bool Parse(const std::string& text, std::string* error = nullptr) {
        return InputScript::Get().Parse(text, "play.txt", error);
    }
};

struct BadLine {
    const char* text;
    const char* error;
};

class InputScriptErrors : public InputScriptTest, public ::testing::WithParamInterface<BadLine> {};

// A good script of two events goes in first. Finding two afterwards shows that the failed parse
// neither cleared it nor kept part of the bad one.
TEST_P(InputScriptErrors, NameTheFileTheLineAndTheMistakeAndKeepTheScriptBefore) {
    ASSERT_TRUE(Parse("0 key w down\n1 key w up\n"));
    std::string error;
    EXPECT_FALSE(Parse(GetParam().text, &error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(InputScript::Get().size(), 2u) << "a bad script replaces nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptErrors,
    ::testing::Values(
        BadLine{"1 key ww down", "play.txt:1: unknown key \"ww\""},
        BadLine{"# a comment\n\n0.5 key w down\n0.2 key w up", "play.txt:4: time 0.2 comes before the line above it"},
        BadLine{"soon key w down", "play.txt:1: \"soon\" is not a moment (seconds of game time like 1.5, +0.5, or a frame like @120)"},
        BadLine{"1 mouse left press", "play.txt:1: \"press\" should be down, up or click"},
        BadLine{"1 pad axis leftX 2", "play.txt:1: axis value 2 is outside -1 to 1"},
        BadLine{"1 touch 0 wiggle 1 2", "play.txt:1: unknown touch phase \"wiggle\" (began, moved, stationary, ended, canceled)"},
        BadLine{"1 key e", "play.txt:1: expected \"key <name> down|up|tap\""},
        BadLine{"@1.5 key e down", "play.txt:1: \"@1.5\" is not a frame number (write @120)"},
        BadLine{"1 jump", "play.txt:1: unknown event \"jump\" (key, mouse, wheel, text, pad or touch)"},
        BadLine{"1 mouse move 1e38 1e38", "play.txt:1: 1e38 is out of range for x (at most 1000000 either way)"},
        BadLine{"1 mouse to 10 -2e6", "play.txt:1: -2e6 is out of range for y (at most 1000000 either way)"},
        BadLine{"1 touch 0 began 1e300 4", "play.txt:1: 1e300 is out of range for x (at most 1000000 either way)"},
        BadLine{"1 \x01\xff\xfe\x7f", "play.txt:1: unknown event \"\\x01\\xff\\xfe\\x7f\" (key, mouse, wheel, text, pad or touch)"},
        BadLine{"1 k\xc3\xa9y", "play.txt:1: unknown event \"k\xc3\xa9y\" (key, mouse, wheel, text, pad or touch)"}),
    [](const auto& info) { return CaseName(info.index, info.param.text); });

struct BadFile {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // returns the path to load
    std::string error;                                        // after the path
};

// GoogleTest calls this to print a parameter; the name says more than the raw bytes of a struct
// holding a std::function.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class InputScriptFiles : public InputScriptTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(InputScriptFiles, WhatIsNotAShortRegularFileIsRefusedWithItsReason) {
    // The process id keeps test processes that run side by side out of each other's files.
    const std::string dir = std::string(NG_TEST_ARTIFACTS) + "/input-script-files-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(Parse("0 key w down\n"));
    const std::string path = GetParam().make(dir);
    std::string error;
    EXPECT_FALSE(InputScript::Get().Load(path, &error));
    EXPECT_EQ(error, path + GetParam().error);
    EXPECT_EQ(InputScript::Get().size(), 1u) << "a refused file replaces nothing";
    std::filesystem::remove_all(dir);
}

// The endless device never reaches an end of file, so it has to be refused for its kind before
// anyone tries to read it whole.
INSTANTIATE_TEST_SUITE_P(
    Files, InputScriptFiles,
    ::testing::Values(
        BadFile{"Directory", [](const std::string& dir) { return dir; }, ": is not a file (an input script is a text file)"},
        BadFile{"EndlessDevice", [](const std::string&) { return std::string("/dev/zero"); },
                ": is not a file (an input script is a text file)"},
        BadFile{"TooLarge",
                [](const std::string& dir) {
                    const std::string path = dir + "/huge.txt";
                    std::ofstream out(path);
                    const std::string line = "0 key w down\n";
                    // Each line is 13 bytes and 4 MiB is 4194304, so the loop stops at 4194307:
                    // just three bytes over the limit.
                    for (size_t written = 0; written <= (4u << 20); written += line.size()) out << line;
                    return path;
                },
                ": is larger than 4 MiB; an input script is a short text file"},
        BadFile{"Binary",
                [](const std::string& dir) {
                    const std::string path = dir + "/junk.bin";
                    // The length of 8 is needed because the text holds a zero byte, at which a
                    // plain literal would end after "0 ". The leading 0 is read as the time and
                    // the rest as the event, which the message shows in lower case.
                    std::ofstream(path, std::ios::binary) << std::string("0 \0\x1b[2J\x90", 8);
                    return path;
                },
                ":1: unknown event \"\\x00\\x1b[2j\\x90\" (key, mouse, wheel, text, pad or touch)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputScriptTest, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(InputScript::Get().Load("/nonexistent/play.txt", &error));
    EXPECT_EQ(error, "/nonexistent/play.txt: cannot be read");
}

// Moments of all three kinds are mixed: a frame, a time, and a time counted from the line above,
// which makes the space tap fall at 0.3 s.
TEST_F(InputScriptTest, EventsArriveInTheFrameOfTheirMomentAndATapLastsOneFrame) {
    ASSERT_TRUE(Parse("@4 key a down   # by frame\n"
                      "@6 key a up\n"
                      "0.2 mouse right click\n"
                      "+0.1 key space tap\n"));
    long long start = (long long)Time::frameCount();
    InputScript::Get().Start();
    std::vector<long long> aHeld, rightDown, rightUp, spaceDown, spaceHeld;
    for (int i = 0; i < 30; ++i) {
        Frame();
        long long f = (long long)Time::frameCount();
        // Kept as the frame counter's own value, since @4 names that frame itself; the other lists
        // count from the start.
        if (Input::GetKey(KeyCode::A)) aHeld.push_back(f);
        if (Input::GetMouseButtonDown(1)) rightDown.push_back(f - start);
        if (Input::GetMouseButtonUp(1)) rightUp.push_back(f - start);
        if (Input::GetKeyDown(KeyCode::Space)) spaceDown.push_back(f - start);
        if (Input::GetKey(KeyCode::Space)) spaceHeld.push_back(f - start);
    }
    // Down at 4 and up at 6 means held in 4 and 5, as the frame of the release no longer counts.
    EXPECT_EQ(aHeld, (std::vector<long long>{4, 5}));
    // Game time started at one frame; 0.2 s is 12 frames in, 0.3 s is 18.
    double t0 = 1.0 / 60.0;
    // (0.2 - 1/60) * 60 is 11. The small amount taken off keeps a rounding error just above 11
    // from being lifted to 12.
    int clickFrame = int(std::ceil((0.2 - t0) * 60 - 1e-6));
    EXPECT_EQ(rightDown, (std::vector<long long>{clickFrame}));
    EXPECT_EQ(rightUp, (std::vector<long long>{clickFrame + 1}));
    // 0.1 s later is 6 frames, so the tap comes at 17. Down and held list the same single frame,
    // which shows that it is released in the next.
    EXPECT_EQ(spaceDown, (std::vector<long long>{clickFrame + 6}));
    EXPECT_EQ(spaceHeld, (std::vector<long long>{clickFrame + 6}));
    EXPECT_TRUE(InputScript::Get().finished());
}

TEST_F(InputScriptTest, AReplayedScriptWalksThePlayerAndPicksUpWhatItLooksAt) {
    // Three frames of walking take the player half a unit ahead; 286 pixels down at a
    // sensitivity of 1.4 tilt the view 40 degrees onto the cup lying 0.8 further on.
    GrabObject* cup = Item("Cup", 4, {0.1f, 0.1f, 0.1f}, {0, kTop + 0.05f, 1.3f});
    // Script times are game time, not time since Start. These 20 frames use up a third of a
    // second, which still leaves the first event at 0.5 s ahead.
    Frame(20);
    std::filesystem::create_directories(NG_TEST_ARTIFACTS);
    const std::string path = std::string(NG_TEST_ARTIFACTS) + "/pickup-script.txt";
    {
        // The block closes the stream, so the whole text is in the file before Load opens it.
        std::ofstream out(path);
        out << "# walk up to the counter, look down at the cup and take it\n"
               "0.5 key w down\n"
               "+0.05 key w up\n"
               "+0.2 mouse move 0 -286\n"
               "+0.3 mouse left click\n";
    }
    std::string error;
    ASSERT_TRUE(InputScript::Get().Load(path, &error)) << error;
    Vector3 before = player->transform().position();
    InputScript::Get().Start();
    // The events fall at 0.5, 0.55, 0.75 and 1.05 s. Ninety more frames are 1.5 s, enough for the
    // click and the grab that follows.
    Frame(90);
    Vector3 moved = player->transform().position() - before;
    EXPECT_NEAR(moved.z, 0.5f, 0.05f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
    EXPECT_EQ(player->getGrabObj(), cup);
}

}  // namespace
