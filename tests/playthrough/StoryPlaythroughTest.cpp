// The whole story played by the built-in bot through the executable, from New game to the end
// credits and back to the main menu, once for each ending, with a snapshot after every night.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/playthrough/Playthrough.h"

namespace {
using StoryPlaythrough = Playthrough;

constexpr int kNights = 7;

// From New game: each night ends at the wall clock with the next night stored; the last one ends
// in the credits, which roll and hand back to the main menu.
class WholeStory : public Playthrough {
protected:
    // The snapshot taken as the credits started.
    // The run is cut off `seconds` in, a little after the credits have handed back to the menu.
    nlohmann::json PlayToTheCredits(const std::string& ending, int seconds) {
        final_ = Play("--seed 1 --mode story --autoplay --ending " + ending + " --max-seconds " + std::to_string(seconds) +
                      " --dump-state-on ClockClicked --dump-state-on EndCredit");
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
    // The bot needs about 33 minutes of the story, the credits just under one more.
    auto credits = PlayToTheCredits("gift", 2150);
    ASSERT_TRUE(credits.is_object()) << Tail();
    EXPECT_EQ(credits["currentDay"], kNights - 1);
    EXPECT_EQ(log.find("STAB!"), std::string::npos) << "the killer reached the cook";
    EXPECT_NE(log.find("Game over!"), std::string::npos) << "the last night was not served to its end";
    // The night's last guest had been served when the gift was opened.
    EXPECT_EQ(credits["currentCustomer"].get<std::string>().rfind("CustomerCole", 0), 0u) << credits["currentCustomer"];
    BackAtTheMainMenu();
}

TEST_F(WholeStory, TheKnifeEndingStopsTheKillerOnHisWayAndRollsTheCreditsAtOnce) {
    // The knife ends the last night about 20 s in: some 29 minutes, and the credits.
    auto credits = PlayToTheCredits("knife", 1900);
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

// The main menu pressed as a player presses it: with the mouse on the headless 1280x720 screen, or
// with a gamepad, whose first press only wakes the pad's selection on New game. A first start
// offers no Continue (the pad's step down from New game lands on Endless); New game and the bot's
// first night store the second night, and Continue on the next start resumes it from either device.
TEST_F(StoryPlaythrough, ContinueOnTheNextStartResumesTheNightTheClockStored) {
    auto script = [&](const std::string& name, const std::string& events) {
        const std::string file = (dir / name).string();
        std::ofstream(file) << events;
        return file;
    };
    auto click = [&](const std::string& name, int buttonY) {
        return script(name, "6 mouse to 150 " + std::to_string(buttonY) + "\n+0.1 mouse left click\n");
    };
    const std::string oneDownByPad = script("pad.txt", "6 pad dpadDown tap\n+0.3 pad dpadDown tap\n+0.3 pad south tap\n");
    constexpr int kNewGameY = 392, kContinueY = 347;

    auto first = Play("--max-seconds 6");
    ASSERT_TRUE(first.is_object());
    ASSERT_TRUE(first["menu"]["mainMenu"].get<bool>());
    EXPECT_FALSE(first["menu"]["continue"].get<bool>()) << "Continue offered with no night stored";
    EXPECT_EQ(first["storedDay"], 0);
    auto skipped = Play("--input-script " + oneDownByPad + " --max-seconds 8");
    ASSERT_TRUE(skipped.is_object());
    EXPECT_EQ(skipped["gameMode"], 2) << "below New game the pad found something other than Endless";

    auto night1 = Play("--seed 1 --autoplay --input-script " + click("new.txt", kNewGameY) +
                       " --quit-on ClockClicked --max-seconds 1200");
    ASSERT_TRUE(night1.is_object());
    ASSERT_NE(log.find("Quit on ClockClicked"), std::string::npos) << "the first night never ended\n" << Tail();
    EXPECT_EQ(night1["gameMode"], 1) << "the click did not start the story";
    EXPECT_EQ(night1["storedDay"], 1);

    auto menu = Play("--max-seconds 6");
    ASSERT_TRUE(menu.is_object());
    EXPECT_TRUE(menu["menu"]["continue"].get<bool>()) << "a stored night offers no Continue";

    const std::pair<const char*, std::string> continues[] = {{"mouse", click("continue.txt", kContinueY)}, {"pad", oneDownByPad}};
    for (const auto& [device, pressed] : continues) {
        SCOPED_TRACE(device);
        auto night2 = Play("--seed 1 --input-script " + pressed + " --max-seconds 20 --dump-state-on NewDayStarted");
        ASSERT_TRUE(night2.is_object());
        auto opened = Snapshot(1);
        ASSERT_TRUE(opened.is_object()) << "Continue opened no night\n" << Tail();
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
        std::filesystem::remove(dir / "state-1.json");
    }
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
