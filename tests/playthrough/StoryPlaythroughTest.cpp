// The whole story played by the built-in bot through the executable, from New game to the end
// credits and back to the main menu, once for each ending, with a snapshot after every night.
#include <fstream>
#include <string>

#include "tests/playthrough/Playthrough.h"

namespace {
using StoryPlaythrough = Playthrough;

constexpr int kNights = 7;

// From New game: each night ends at the wall clock with the next night stored; the last one ends
// in the credits, which roll and hand back to the main menu.
class WholeStory : public Playthrough {
protected:
    // The snapshot taken as the credits started.
    nlohmann::json PlayToTheCredits(const std::string& ending) {
        // The credits take just under a minute; the bot needs about twenty-two of the story.
        final_ = Play("--seed 1 --mode story --autoplay --ending " + ending +
                      " --max-seconds 1450 --dump-state-on ClockClicked --dump-state-on EndCredit");
        for (int night = 1; night < kNights; ++night) {
            SCOPED_TRACE("after night " + std::to_string(night));
            auto s = Snapshot(night);
            EXPECT_NE(log.find("Snapshot " + std::to_string(night) + " on ClockClicked"), std::string::npos) << Tail();
            if (!s.is_object()) continue;
            EXPECT_EQ(s["currentDay"], night);
            EXPECT_EQ(s["storedDay"], night) << "the clock stores the next night for Continue";
            EXPECT_EQ(s["gameMode"], 1);
        }
        EXPECT_NE(log.find("Snapshot " + std::to_string(kNights) + " on EndCredit"), std::string::npos) << Tail();
        return Snapshot(kNights);
    }
    void BackAtTheMainMenu() const {
        ASSERT_TRUE(final_.is_object());
        EXPECT_EQ(final_["scene"], "Diner");
        EXPECT_TRUE(final_["menu"]["mainMenu"].get<bool>()) << "the credits end in the main menu";
        EXPECT_EQ(final_["storedDay"], kNights - 1);
    }
    nlohmann::json final_;
};

TEST_F(WholeStory, TheGiftEndingSendsTheKillerAwayWithTheLightsServesTheLastGuestsAndOpensTheGift) {
    auto credits = PlayToTheCredits("gift");
    ASSERT_TRUE(credits.is_object()) << Tail();
    EXPECT_EQ(credits["currentDay"], kNights - 1);
    EXPECT_EQ(log.find("STAB!"), std::string::npos) << "the killer reached the cook";
    EXPECT_NE(log.find("Game over!"), std::string::npos) << "the last night was not served to its end";
    // The night's last guest had been served when the gift was opened.
    EXPECT_EQ(credits["currentCustomer"].get<std::string>().rfind("CustomerCole", 0), 0u) << credits["currentCustomer"];
    BackAtTheMainMenu();
}

TEST_F(WholeStory, TheKnifeEndingStopsTheKillerOnHisWayAndRollsTheCreditsAtOnce) {
    auto credits = PlayToTheCredits("knife");
    ASSERT_TRUE(credits.is_object()) << Tail();
    EXPECT_EQ(credits["currentDay"], kNights - 1);
    EXPECT_EQ(log.find("STAB!"), std::string::npos) << "the killer reached the cook";
    EXPECT_EQ(log.find("Game over!"), std::string::npos) << "the night went on after the knife";
    // He was the night's first guest, and the one the knife stopped.
    ASSERT_TRUE(credits["currentCustomer"].is_string());
    EXPECT_EQ(credits["currentCustomer"].get<std::string>().rfind("CustomerQuietMan", 0), 0u);
    EXPECT_EQ(credits["player"]["held"], nullptr) << "the knife never left the hands";
    BackAtTheMainMenu();
}

// The main menu pressed as a player presses it, with the mouse on the headless 1280x720 screen:
// a first start shows no Continue; New game and the bot's first night store the second night, and
// Continue on the next start resumes it.
TEST_F(StoryPlaythrough, ContinueOnTheNextStartResumesTheNightTheClockStored) {
    auto script = [&](const std::string& name, int buttonY) {
        const std::string file = (dir / name).string();
        std::ofstream(file) << "6 mouse to 150 " << buttonY << "\n+0.1 mouse left click\n";
        return file;
    };
    constexpr int kNewGameY = 392, kContinueY = 347;

    auto first = Play("--max-seconds 6");
    ASSERT_TRUE(first.is_object());
    ASSERT_TRUE(first["menu"]["mainMenu"].get<bool>());
    EXPECT_FALSE(first["menu"]["continue"].get<bool>()) << "Continue offered with no night stored";
    EXPECT_EQ(first["storedDay"], 0);

    auto night1 = Play("--seed 1 --autoplay --input-script " + script("new.txt", kNewGameY) +
                       " --quit-on ClockClicked --max-seconds 1200");
    ASSERT_TRUE(night1.is_object());
    ASSERT_NE(log.find("Quit on ClockClicked"), std::string::npos) << "the first night never ended\n" << Tail();
    EXPECT_EQ(night1["gameMode"], 1) << "the click did not start the story";
    EXPECT_EQ(night1["storedDay"], 1);

    auto menu = Play("--max-seconds 6");
    ASSERT_TRUE(menu.is_object());
    EXPECT_TRUE(menu["menu"]["continue"].get<bool>()) << "a stored night offers no Continue";

    auto night2 = Play("--seed 1 --input-script " + script("continue.txt", kContinueY) +
                       " --max-seconds 20 --dump-state-on NewDayStarted");
    ASSERT_TRUE(night2.is_object());
    auto opened = Snapshot(1);
    ASSERT_TRUE(opened.is_object()) << "the click at Continue opened no night\n" << Tail();
    EXPECT_EQ(opened["currentDay"], 1);
    EXPECT_EQ(opened["gameMode"], 1);
    // The day screen has gone: the second night is on at the counter, and still the stored one.
    EXPECT_FALSE(night2["menu"]["mainMenu"].get<bool>());
    EXPECT_EQ(night2["currentDay"], 1);
    EXPECT_EQ(night2["storedDay"], 1);
    EXPECT_EQ(night2["fadeScreen"]["alpha"], 0.0);
    const auto& at = night2["player"]["position"];
    EXPECT_NEAR(at[0].get<double>(), -0.6, 0.05);
    EXPECT_NEAR(at[2].get<double>(), 0.75, 0.05);
}

// A death on the last night: the killer catches the cook, the death screen puts the cook back at
// the counter, and the night starts over with him walking in again.
TEST_F(StoryPlaythrough, ADeathOnTheLastNightStartsItOverAtTheCounter) {
    auto s = Play("--seed 1 --mode story --day 6 --autoplay --ending none --max-seconds 36 --dump-state-on YouDied "
                  "--dump-state-on TurnOffKiller");
    ASSERT_TRUE(s.is_object());
    EXPECT_NE(log.find("STAB! Restart"), std::string::npos) << Tail();
    auto died = Snapshot(1), back = Snapshot(2);
    ASSERT_TRUE(died.is_object() && back.is_object()) << Tail();
    EXPECT_EQ(died["fadeScreen"]["alpha"], 1.0) << "the death screen covers the view";
    const auto& at = back["player"]["position"];
    EXPECT_NEAR(at[0].get<double>(), -0.6, 0.05);
    EXPECT_NEAR(at[2].get<double>(), 0.75, 0.05);
    // Play goes on: the same night, and he is its first guest again.
    EXPECT_EQ(s["currentDay"], 6);
    EXPECT_EQ(s["fadeScreen"]["alpha"], 0.0);
    ASSERT_TRUE(s["currentCustomer"].is_string());
    EXPECT_EQ(s["currentCustomer"].get<std::string>().rfind("CustomerQuietMan", 0), 0u);
    EXPECT_EQ(s["ordersCompleted"], 0);
}
}  // namespace
