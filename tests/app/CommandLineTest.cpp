/*
 * Checks ParseCommandLine from both sides: a table of argument lists it must refuse with a fitting
 * message, and one long list it must accept, read back field by field from Options. Each table row
 * runs as a test of its own, so one wrong message does not hide another.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "tests/support/CaseName.h"

namespace {
// The arguments go to the parser without a program name in front. The message need only be part of
// the error text.
struct BadCase {
    std::vector<std::string> args;
    std::string message;
};

class BadSwitch : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSwitch, IsRefusedWithItsName) {
    Options o;
    std::string error;
    // A refusal has two halves, the false result and the text in error, and both are checked.
    EXPECT_FALSE(ParseCommandLine(GetParam().args, o, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// The rows cover missing values, malformed or out-of-range ones, and switches that need another
// switch beside them. "--quit-on" with nothing after it and "--quit-on=" with an empty value get
// different messages, so the parser has to tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSwitch,
    ::testing::Values(BadCase{{"--frobnicate"}, "unknown switch \"--frobnicate\""},
                      BadCase{{"--seed"}, "--seed needs a value"},
                      BadCase{{"--seed", "-3"}, "--seed wants an integer"},
                      BadCase{{"--seed", "12abc"}, "--seed wants an integer"},
                      BadCase{{"--fixed-dt", "0"}, "--fixed-dt wants seconds"},
                      BadCase{{"--fixed-dt", "nan"}, "--fixed-dt wants seconds"},
                      BadCase{{"--max-frames", "-1"}, "--max-frames wants a frame count"},
                      BadCase{{"--mode", "arcade"}, "--mode wants story, endless or relax"},
                      BadCase{{"--day", "2"}, "--day goes with --mode story"},
                      BadCase{{"--autoplay", "--ending", "sword"}, "--ending wants knife, gift or none"},
                      BadCase{{"--ending", "gift"}, "--ending goes with --autoplay"},
                      BadCase{{"--dump-state-on", "ClockClicked"}, "--dump-state-on goes with --dump-state"},
                      BadCase{{"--dump-state", "-", "--dump-state-on="}, "--dump-state-on wants a reaction id"},
                      BadCase{{"--quit-on"}, "--quit-on needs a value"},
                      BadCase{{"--quit-on="}, "--quit-on wants a reaction id"},
                      BadCase{{"--screenshot", "later.png"}, "--screenshot wants T:FILE"},
                      BadCase{{"--screenshot", "3:"}, "--screenshot wants T:FILE"},
                      BadCase{{"--screenshot", "@0:a.png"}, "--screenshot wants T:FILE or @FRAME:FILE"},
                      BadCase{{"--screenshot", "@1.5:a.png"}, "--screenshot wants T:FILE or @FRAME:FILE"},
                      BadCase{{"--screenshot", "@:a.png"}, "--screenshot wants T:FILE or @FRAME:FILE"},
                      BadCase{{"--scene", "../etc/passwd"}, "--scene wants a scene name"},
                      BadCase{{"--headless=yes"}, "--headless takes no value"},
                      BadCase{{"--log-sounds=1"}, "--log-sounds takes no value"}),
    [](const auto& info) {
        std::string args;
        // The row {"--seed", "-3"} becomes "--seed -3 ". GoogleTest wants unique names without
        // dashes or spaces, so the text goes through CaseName together with the row's index.
        for (auto& a : info.param.args) args += a + " ";
        return CaseName(info.index, args);
    });

// Mixes "--name value" with "--name=value" in one list and repeats the switches that collect
// values, so a parser that kept just the last one would fail.
TEST(CommandLine, ReadsEverySwitchInBothSpellings) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--fixed-dt=0.02", "--seed", "7", "--scene", "Demo", "--mode", "story",
                                  "--day", "3", "--max-seconds", "12.5", "--max-frames=40", "--dump-state", "-",
                                  "--screenshot", "1.5:a.png", "--screenshot=4:b.png", "--screenshot", "@90:c.png", "--data-dir", "/tmp/x", "--bench",
                                  "--autoplay", "--log-sounds", "--ending=gift", "--dump-state-on", "ClockClicked",
                                  "--dump-state-on=EndCredit", "--quit-on", "ClockClicked", "--quit-on=YouDied"},
                                 o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    EXPECT_TRUE(o.seedSet);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.scene, "Demo");
    EXPECT_EQ(o.mode, "story");
    EXPECT_EQ(o.day, 3);
    EXPECT_DOUBLE_EQ(o.maxSeconds, 12.5);
    EXPECT_EQ(o.maxFrames, 40);
    EXPECT_EQ(o.dumpState, "-");
    ASSERT_EQ(o.screenshots.size(), 3u);
    EXPECT_DOUBLE_EQ(o.screenshots[0].time, 1.5);
    // A frame of -1 marks a screenshot set by time, as "1.5:a.png" is; "@90:c.png" sets frame 90
    // instead.
    EXPECT_EQ(o.screenshots[0].frame, -1);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.screenshots[2].frame, 90);
    EXPECT_EQ(o.screenshots[2].file, "c.png");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_TRUE(o.bench);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.logSounds);
    EXPECT_EQ(o.ending, "gift");
    // Repeated switches add up in the order given, whichever spelling each one uses.
    EXPECT_EQ(o.dumpStateOn, (std::vector<std::string>{"ClockClicked", "EndCredit"}));
    EXPECT_EQ(o.quitOn, (std::vector<std::string>{"ClockClicked", "YouDied"}));
}
}  // namespace
