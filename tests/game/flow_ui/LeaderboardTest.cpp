/*
 * Tests the leaderboard at two levels: the ranked runs kept in a PrefsStore, and the list of slots
 * that shows them. The store tests open a database file in a directory of their own and check
 * order, capacity, refusals and what survives reopening. The view tests build a slot template and
 * a controller by hand and leave the controller disabled, so a test can first add runs to
 * Leaderboard::Main() and then enable it and step the world to have the slots made and filled.
 * Slot texts are then checked through language changes, and the scrollbar through injected gamepad
 * input.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "FlowUiFixture.h"
#include "engine/input/InputDevices.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/prefs/Leaderboard.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"
#include "game/core/GrabObject.h"
#include "game/core/InputSystem.h"
#include "game/core/PlayerController.h"
#include "game/ui/LeaderboardController.h"
#include "game/ui/LeaderboardSlot.h"
#include "game/ui/LocalizeString.h"
#include "tests/support/TestHud.h"

namespace {

namespace fs = std::filesystem;

// Turns runs into plain pairs, in the same order, so that whole lists can be compared and printed
// by one EXPECT_EQ.
std::vector<std::pair<double, std::string>> Rows(const std::vector<LeaderboardRun>& runs) {
    std::vector<std::pair<double, std::string>> out;
    for (auto& r : runs) out.emplace_back(r.seconds, r.date);
    return out;
}

class LeaderboardStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run side by side out of each other's files.
        // The directory is emptied first, as a process id can come round again with old files
        // still there.
        dir = fs::path(NG_TEST_ARTIFACTS) / ("leaderboard" + std::string("-") + std::to_string(::getpid())) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.db").string();
    }
    fs::path dir;
    std::string path;
};

TEST_F(LeaderboardStoreTest, RunsComeBackLongestFirstAfterTheGameIsStartedAgain) {
    using Runs = std::vector<std::pair<double, std::string>>;
    const Runs played = {{61.5, "2024-01-03"}, {300, "2024-01-05"}, {12, "2024-01-02"}, {3600.25, "2024-02-01"}, {300, "2024-01-01"}};
    // Equal runs keep the order they were played in.
    const Runs best = {{3600.25, "2024-02-01"}, {300, "2024-01-05"}, {300, "2024-01-01"}, {61.5, "2024-01-03"}, {12, "2024-01-02"}};
    {
        // The store lives in this inner block so that it is gone before the file is opened again
        // below; the second reading then has to come from the file.
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        // An ordinary preference in the same file, read back at the end to show that the board
        // leaves other data alone.
        store.SetInt("currentDay", 3);
        Leaderboard board(store);
        for (auto& [seconds, date] : played) ASSERT_TRUE(board.AddRun(seconds, date));
        EXPECT_EQ(Rows(board.Best()), best);
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    Leaderboard board(store);
    EXPECT_EQ(Rows(board.Best()), best);
    // A limit cuts the list after ranking, so the two longest runs come back and not the two
    // played first.
    EXPECT_EQ(Rows(board.Best(2)), Runs(best.begin(), best.begin() + 2));
    EXPECT_EQ(store.GetInt("currentDay"), 3);
}

TEST_F(LeaderboardStoreTest, OnlyTheHundredBestAreKept) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    Leaderboard board(store);
    // 37 and 105 share no factor, so this yields each value from 0 to 104 once, in mixed order: 0,
    // 37, 74, 6 and so on. The best hundred are therefore 5 to 104.
    for (int i = 0; i < 105; ++i) ASSERT_TRUE(board.AddRun((i * 37) % 105, "2024-03-01"));
    // Asks for far more than the capacity, so the size shows what is stored and not what the limit
    // let through.
    auto runs = board.Best(1000);
    ASSERT_EQ(runs.size(), size_t(Leaderboard::kCapacity));
    EXPECT_EQ(runs.front().seconds, 104);
    EXPECT_EQ(runs.back().seconds, 5);
    // A run worse than all kept ones is not kept.
    ASSERT_TRUE(board.AddRun(1, "2024-03-02"));
    // The add above still returned true: being too short to rank is no error, and the shortest
    // kept run remains 5.
    EXPECT_EQ(board.Best(1000).back().seconds, 5);
}

TEST_F(LeaderboardStoreTest, RunsThatCannotBeRankedAreRefusedByName) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    Leaderboard board(store);
    ASSERT_TRUE(board.AddRun(10, "2024-01-01"));
    struct Case {
        double seconds;
        std::string date;
        std::string mentions;
    };
    // A negative, NaN or infinite time has no sensible rank. Each message must quote the refused
    // value, or say that the date is missing.
    const Case cases[] = {{-1, "2024-01-01", "-1"},
                          {std::numeric_limits<double>::quiet_NaN(), "2024-01-01", "nan"},
                          {std::numeric_limits<double>::infinity(), "2024-01-01", "inf"},
                          {5, "", "without a date"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(board.AddRun(c.seconds, c.date, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // The valid run added first is still the sole one, so a refusal stores nothing.
    EXPECT_EQ(board.Best().size(), 1u);
}

TEST_F(LeaderboardStoreTest, AForeignTableOfTheSameNameIsReportedAndKept) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    // Takes the board's table name with other columns, before the board has touched this file.
    ASSERT_TRUE(store.Exec("CREATE TABLE leaderboard(player TEXT, points INTEGER)"));
    ASSERT_TRUE(store.Exec("INSERT INTO leaderboard VALUES('someone', 10)"));
    Leaderboard board(store);
    std::string error;
    EXPECT_FALSE(board.AddRun(30, "2024-01-01", &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("table leaderboard"), std::string::npos) << error;
    // Cleared so that the next message must come from Best() itself and not be left over from
    // AddRun().
    error.clear();
    EXPECT_TRUE(board.Best(10, &error).empty());
    EXPECT_FALSE(error.empty());
    // Naming the original columns works only if the table was neither dropped nor rebuilt.
    EXPECT_TRUE(store.Exec("INSERT INTO leaderboard(player, points) VALUES('still', 1)"));
}

TEST_F(LeaderboardStoreTest, TheBoardFollowsItsStoreToAnotherFileAndIntoMemory) {
    PrefsStore store;
    // The store has not been opened on a file yet, so this first run is held in memory.
    Leaderboard board(store);
    ASSERT_TRUE(board.AddRun(5, "2024-01-01"));
    EXPECT_EQ(board.Best().size(), 1u);
    ASSERT_TRUE(store.Open(path));
    // Runs do not move along with the store: the 5 second run is absent from the newly opened
    // file.
    EXPECT_TRUE(board.Best().empty());
    ASSERT_TRUE(board.AddRun(7, "2024-01-02"));
    const std::string other = (dir / "other.db").string();
    ASSERT_TRUE(store.Open(other));
    EXPECT_TRUE(board.Best().empty());
    // Going back to the first file brings back its 7 second run through the same board object, so
    // the board must read from whichever database is open now.
    ASSERT_TRUE(store.Open(path));
    ASSERT_EQ(board.Best().size(), 1u);
    EXPECT_EQ(board.Best()[0].seconds, 7);
}

class LeaderboardViewTest : public FlowUiFixture {
protected:
    void SetUp() override {
        // The base step comes first because it writes and loads the string table that the language
        // controller and the "Empty" entry draw on.
        FlowUiFixture::SetUp();
        AddLanguageController();
        // The slot template, as the menu scene carries it: "Empty" and no points yet.
        SceneObject* slot = World::Get().CreateObject("SlotTemplate");
        slot->AddComponent<UIImage>()->color = Color(0.3f, 0.3f, 0.3f, 1);
        auto* s = slot->AddComponent<LeaderboardSlot>();
        s->rankText = Child(slot, "Rank", "-");
        SceneObject* name = World::Get().CreateObject("Name", &slot->transform());
        // The name is bound to the string table, unlike the rank and points, which are plain text.
        // Slots left unfilled depend on this to follow the language.
        name->AddComponent<LocalizeStringEvent>()->entry = "Empty";
        s->userNameText = name->AddComponent<Text>();
        name->AddComponent<LocalizeString>();
        s->pointsText = Child(slot, "Points", "--:--");
        s->avatarImage = World::Get().CreateObject("Avatar", &slot->transform())->AddComponent<RawImage>();
        slot->SetActive(false);

        SceneObject* o = World::Get().CreateObject("Leaderboard");
        view = o->AddComponent<LeaderboardController>();
        view->leaderboardSlotPrefab = s;
        view->leaderboardSlotHolder = &World::Get().CreateObject("Content", &o->transform())->transform();
        view->scrollbar = World::Get().CreateObject("Scrollbar", &o->transform())->AddComponent<Scrollbar>();
        // Disabled before the first step, so the list is not filled until a test has prepared its
        // runs and enables it.
        view->SetEnabled(false);
        Step(2);
    }
    static TextGraphic* Child(SceneObject* parent, const char* name, const char* text) {
        auto* t = World::Get().CreateObject(name, &parent->transform())->AddComponent<Text>();
        t->SetText(text);
        return t;
    }
    // at() throws for a slot that was not made, where plain indexing would read past the end.
    LeaderboardSlot* Slot(size_t i) const { return view->slots().at(i).get(); }

    LeaderboardController* view = nullptr;
};

TEST_F(LeaderboardViewTest, TheBestRunsFillTheFirstSlotsAndTheRestStayEmpty) {
    for (auto [s, d] : std::vector<std::pair<double, const char*>>{{95, "2024-05-02"}, {3725, "2024-05-01"}, {12.5, "2024-05-03"}, {40, "2024-05-04"}})
        ASSERT_TRUE(Leaderboard::Main().AddRun(s, d));
    view->SetEnabled(true);
    Step(2);
    ASSERT_EQ(view->slots().size(), 100u);
    EXPECT_EQ(view->leaderboardSlotHolder->childCount(), 100);
    struct Row {
        const char* rank;
        const char* name;
        const char* points;
        Color background;
    };
    // Rows are ranked by time, and the date stands in the name column. 3725 s is 1 h 2 min 5 s,
    // shown as 01:02:05; 95 s has no hours part and gives 01:35; the half second of 12.5 is
    // dropped. The first three places have their own background and the fourth takes the basic
    // one.
    const Row rows[] = {{"1", "2024-05-01", "01:02:05", view->firstPlace},
                        {"2", "2024-05-02", "01:35", view->secondPlace},
                        {"3", "2024-05-04", "00:40", view->thirdPlace},
                        {"4", "2024-05-03", "00:12", view->basicOne}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        LeaderboardSlot* s = Slot(i);
        EXPECT_EQ(s->rankText->text, rows[i].rank);
        EXPECT_EQ(s->userNameText->text, rows[i].name);
        EXPECT_EQ(s->pointsText->text, rows[i].points);
        EXPECT_EQ(s->GetComponent<UIImage>()->color, rows[i].background);
        EXPECT_EQ(s->avatarImage->color, Color(0.5f, 0.5f, 0.5f, 1));
    }
    // Four runs fill indexes 0 to 3, so the other 96 slots must still show what the template
    // carries.
    for (size_t i = 4; i < 100; ++i) {
        EXPECT_EQ(Slot(i)->userNameText->text, "Empty") << i;
        EXPECT_EQ(Slot(i)->pointsText->text, "--:--") << i;
    }
    // A language change renames the empty slots and leaves the dates alone.
    SelectLanguage(LanguageController::instance, 1);
    EXPECT_EQ(Slot(0)->userNameText->text, "2024-05-01");
    EXPECT_EQ(Slot(4)->userNameText->text, "Vide");
}

TEST_F(LeaderboardViewTest, SlotsAreMadeOnceAndAnEmptyNameShowsTheEmptyEntry) {
    view->SetEnabled(true);
    Step(2);
    ASSERT_EQ(view->slots().size(), 100u);
    // A second refresh has to reuse the hundred slots; making them again would raise the child
    // count.
    view->CheckRefresh();
    EXPECT_EQ(view->leaderboardSlotHolder->childCount(), 100);
    LeaderboardSlot* s = Slot(7);
    // A date goes in first, so the slot has left the translated entry and the next call must bind
    // it again.
    s->SetSlot(8, "2024-01-01", 61, nullptr, Color::red);
    s->SetSlot(8, "Empty", 61, nullptr, Color::red);
    EXPECT_EQ(s->userNameText->text, "Empty");
    SelectLanguage(LanguageController::instance, 1);
    // This separates a live entry from copied text: the literal word "Empty" would pass the check
    // above but would not turn into "Vide".
    EXPECT_EQ(s->userNameText->text, "Vide");
}

TEST_F(LeaderboardViewTest, TheRightStickScrollsTheListInGamepadMode) {
    int pad = InputDevices::InjectGamepadAdded();
    World::Get().CreateObject("Input")->AddComponent<InputSystem>();
    World::Get().CreateObject("Player")->AddComponent<PlayerController>();
    auto* hud = World::Get().CreateObject("HUD")->AddComponent<TestHud>();
    hud->gamepad = true;
    view->SetEnabled(true);
    Step(2);

    struct Case {
        float x, y;
        bool gamepad;
        bool scrolls;
    };
    // Up and down both scroll. A mostly sideways push with y at 0.01 does not, and neither does a
    // full push when the HUD is not in gamepad mode.
    const Case cases[] = {{0, 0.6f, true, true}, {0, -0.6f, true, true}, {0.8f, 0.01f, true, false}, {0, 0.6f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << (c.gamepad ? " gamepad" : " touch"));
        hud->gamepad = c.gamepad;
        // The middle leaves room to move either way without reaching an end of the bar.
        view->scrollbar->SetValue(0.5f);
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightX, c.x);
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightY, c.y);
        Step(3);
        // The value as the input system reports it, which may differ from the injected 0.6, so the
        // expected distance is worked out from this one.
        float y = InputSystem::instance->rightStick.y;
        if (c.scrolls) {
            // Without this, a stick reading of zero would make the expected value 0.5 and the next
            // check would pass with no scrolling at all.
            EXPECT_GT(std::fabs(y), 0.02f);
            // Each of the three frames stepped above moves the bar by y / sliderSensitivty.
            EXPECT_NEAR(view->scrollbar->value(), 0.5f + 3 * y / view->sliderSensitivty, 1e-5);
        } else {
            EXPECT_FLOAT_EQ(view->scrollbar->value(), 0.5f);
        }
        // Centres the stick and steps once so that the next case does not start with this one's
        // input.
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightX, 0);
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightY, 0);
        Step();
    }
}

}  // namespace
