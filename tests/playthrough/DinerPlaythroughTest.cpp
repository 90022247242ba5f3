// Headless runs of the shipped game from the intro, through the main menu's mode start, read
// back from the state snapshot the executable writes at exit.
#include "tests/playthrough/Playthrough.h"

namespace {
using DinerPlaythrough = Playthrough;

TEST_F(DinerPlaythrough, TheBotServesAtLeastFiveEndlessCustomersInTenMinutes) {
    auto s = Play("--seed 1 --mode endless --autoplay --max-seconds 600");
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["scene"], "Diner");
    EXPECT_EQ(s["gameMode"], 2);
    EXPECT_GE(s["ordersCompleted"].get<int>(), 5);
    // Served customers walked out of the door and were removed there.
    EXPECT_LE(s["customersInDiner"].get<int>(), 2);
    // Still the first run: the countdown never ran out and nothing was ranked.
    EXPECT_FALSE(s["timer"]["gameOver"].get<bool>());
    EXPECT_TRUE(s["leaderboard"].empty());
    EXPECT_GT(s["timer"]["elapsed"].get<double>(), 500.0);
    // Among them every dish of the fryer, the coffee machine and the griddle.
    for (const char* dish : {"32", "33", "34", "7", "37"})
        EXPECT_GE(s["bot"]["servedByDish"].value(dish, 0), 1) << "dish " << dish << " never served: " << s["bot"].dump();
}

TEST_F(DinerPlaythrough, AnUnservedEndlessRunEndsShowsTheTimeRanksItAndStartsAgain) {
    // The countdown of 120 s runs out a little after two minutes; the time survived shows with
    // the record under it for a few seconds.
    auto over = Play("--mode endless --max-seconds 127");
    ASSERT_TRUE(over.is_object());
    EXPECT_TRUE(over["timer"]["gameOver"].get<bool>());
    EXPECT_EQ(over["fadeScreen"]["text"], "You survived for: <color=#FFC749>02:00</color>\n\n"
                                          "Best time: <color=#FFC749>02:00</color>\nPlace: <color=#FFC749>#1</color>");
    ASSERT_EQ(over["leaderboard"].size(), 1u);
    EXPECT_NEAR(over["leaderboard"][0]["seconds"].get<double>(), 120.0, 0.5);

    auto again = Play("--mode endless --max-seconds 140");
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["scene"], "Diner");
    EXPECT_EQ(again["gameMode"], 2);
    EXPECT_FALSE(again["timer"]["gameOver"].get<bool>());
    EXPECT_TRUE(again["timer"]["visible"].get<bool>());
    EXPECT_LT(again["timer"]["elapsed"].get<double>(), 15.0);  // a fresh run
    // Both finished runs of this data folder are on the board, best first.
    ASSERT_EQ(again["leaderboard"].size(), 2u);
    EXPECT_GE(again["leaderboard"][0]["seconds"].get<double>(), again["leaderboard"][1]["seconds"].get<double>());
}

TEST_F(DinerPlaythrough, RelaxingNeverEndsAndHidesTheCountdownWhileTheElapsedTimeCounts) {
    auto s = Play("--mode relax --max-seconds 300");
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["gameMode"], 3);
    EXPECT_FALSE(s["timer"]["gameOver"].get<bool>());
    EXPECT_FALSE(s["timer"]["visible"].get<bool>());
    EXPECT_GT(s["timer"]["elapsed"].get<double>(), 250.0);
    EXPECT_TRUE(s["leaderboard"].empty());
}

TEST_F(DinerPlaythrough, TheGameStartsInTheIntroAndOpensTheMainMenuOverTheDiner) {
    auto s = Play("--max-seconds 6");
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["scene"], "Diner");
    EXPECT_TRUE(s["menu"]["mainMenu"].get<bool>());
    EXPECT_FALSE(s["menu"]["pause"].get<bool>());
}
TEST_F(DinerPlaythrough, ANewCustomerIsAnnouncedByTheBell) {
    auto s = Play("--mode endless --log-sounds --max-seconds 40");
    ASSERT_TRUE(s.is_object());
    ASSERT_TRUE(s["customer"]["ordered"].get<bool>()) << "no customer ordered in 40 s";
    EXPECT_NE(log.find("Sound bell"), std::string::npos) << "the first order came in silently\n" << Tail();
}

}  // namespace
