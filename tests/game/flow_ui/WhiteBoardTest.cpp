/*
 * Checks the text WhiteBoard writes for a customer's order, down to its rich-text tags, and the
 * marks that cross out delivered items. The fixture builds four text lines with a mark for each
 * and fills the table of names and bullet colours. Tests pass order lines to UpdateWhiteBoard,
 * then deliver items, change the language or clear the board, and compare whole strings. The order
 * is remembered between calls, so RefreshWhiteBoard can write it again in another language until
 * ClearOldOrder forgets it.
 */
#include <gtest/gtest.h>

#include "FlowUiFixture.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/WhiteBoard.h"
#include "game/ui/WhiteBoardLocalizeString.h"
#include "tests/support/OrderLine.h"

namespace {

// Item ids, not positions in the display table: coffee is id 7 but entry 6. kUnknown has no entry.
constexpr int kBurger = 0, kCoffee = 7, kMustard = 9, kKetchup = 10, kCheddar = 13, kLettuce = 14, kUnknown = 99;

class WhiteBoardTest : public FlowUiFixture {
protected:
    void SetUp() override {
        FlowUiFixture::SetUp();
        lc = AddLanguageController();
        SceneObject* o = World::Get().CreateObject("WhiteBoard");
        board = o->AddComponent<WhiteBoard>();
        // The texts and the marks are parallel lists, so index i in both belongs to the same order
        // line.
        for (int i = 0; i < 4; ++i) {
            SceneObject* line = World::Get().CreateObject("Line" + std::to_string(i), &o->transform());
            line->AddComponent<LocalizeStringEvent>();
            board->whiteBoardText.push_back(line->AddComponent<TextMeshWorld>());
            line->AddComponent<WhiteBoardLocalizeString>();
            SceneObject* mark = World::Get().CreateObject("X" + std::to_string(i), &o->transform());
            mark->SetActive(false);
            board->xObjects.push_back(mark);
        }
        const char* names[17] = {"Burger", "Hot dog", "Mustard", "Ketchup", "Cheddar", "Lettuce", "Coffee", "Item 16", "Item 17",
                                 "Item 23", "Item 25", "Pancakes", "Eggs", "Fries", "Onion rings", "Nuggets", "Salad"};
        // The order must match the indices GetItemByString returns. Red rises and green falls with
        // i, so every entry has its own colour and a bullet taken from the wrong entry fails the
        // comparison.
        for (int i = 0; i < 17; ++i) board->allAddOnTexts.push_back({Color(i / 16.0f, 1 - i / 16.0f, 0.5f, 1), names[i]});
        Step(2);
    }
    // Builds the expected bullet from the entry's colour. The id must have an entry, since an
    // index of -1 would become a huge number when cast to size_t.
    std::string Bullet(int id) const {
        return "<color=#" + WhiteBoard::ColorToHexString(board->allAddOnTexts[size_t(WhiteBoard::GetItemByString(id))].circleColor) +
               "><size=0.5>\u2022 </size></color>";
    }
    std::string Line(int i) const { return board->whiteBoardText[size_t(i)]->text; }
    bool Marked(int i) const { return board->xObjects[size_t(i)]->activeSelf(); }

    LanguageController* lc = nullptr;
    WhiteBoard* board = nullptr;
};

TEST_F(WhiteBoardTest, ABurgerWithFourAdditionsGetsTwoBulletLinesInTheSmallSize) {
    // Additions go two to a line, with a newline after the second and the fourth, all inside one
    // small-size block.
    board->UpdateWhiteBoard({OrderLine(kBurger, {kCheddar, kLettuce, kKetchup, kMustard})}, false);
    EXPECT_EQ(Line(0), "Burger\n<size=0.35>" + Bullet(kCheddar) + "Cheddar " + Bullet(kLettuce) + "Lettuce \n" + Bullet(kKetchup) +
                           "Ketchup " + Bullet(kMustard) + "Mustard \n</size=0.35>");

    // What the board draws: the name at full size, then two lines of two bullets each.
    std::vector<RichChar> chars;
    RichText::Parse(Utf8::Decode(Line(0)), Color::black, 1, true, chars);
    // Starts with one empty line and adds another at each newline. The text holds three newlines,
    // so there are four lines and the last is empty.
    std::vector<std::u32string> lines(1);
    std::vector<std::vector<float>> sizes(1);
    for (const RichChar& c : chars) {
        if (c.cp == U'\n') {
            lines.emplace_back();
            sizes.emplace_back();
            continue;
        }
        lines.back().push_back(c.cp);
        sizes.back().push_back(c.size);
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], U"Burger");
    EXPECT_EQ(lines[1], U"\u2022 Cheddar \u2022 Lettuce ");
    EXPECT_EQ(lines[2], U"\u2022 Ketchup \u2022 Mustard ");
    EXPECT_TRUE(lines[3].empty());
    for (float s : sizes[0]) EXPECT_FLOAT_EQ(s, 1);
    // Character 0 is the bullet at 0.5, character 1 the space that shares its size, and character
    // 2 the first letter of the name at the surrounding 0.35.
    EXPECT_FLOAT_EQ(sizes[1][0], 0.5f);
    EXPECT_FLOAT_EQ(sizes[1][2], 0.35f);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(Line(i).empty());
    EXPECT_EQ(board->whiteBoardText[0]->font, lc->markerFont);
}

TEST_F(WhiteBoardTest, TwoCoffeesGiveTwoPlainLinesAndOneDeliveryCrossesOutTheFirst) {
    board->UpdateWhiteBoard({OrderLine(kCoffee), OrderLine(kCoffee)}, false);
    EXPECT_EQ(Line(0), "Coffee\n");
    EXPECT_EQ(Line(1), "Coffee\n");
    EXPECT_EQ(Line(2), "");
    // Delivery goes by line index and not by item, so the second, identical coffee stays open.
    board->SetOrderDone(0);
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
}

TEST_F(WhiteBoardTest, AdditionsTheBoardCannotShowAreSkippedButKeepTheirPlace) {
    struct Case {
        std::vector<int32_t> additions;
        std::string text;
    };
    // The newline belongs to the second place of a pair, even when the addition there is skipped:
    // cheddar, unknown, lettuce puts lettuce on a new line, and two unknowns leave just the
    // newline. An addition ordered twice is written twice.
    const Case cases[] = {
        {{kCheddar, kUnknown, kLettuce}, "<size=0.35>" + Bullet(kCheddar) + "Cheddar \n" + Bullet(kLettuce) + "Lettuce </size=0.35>"},
        // Without a showable first addition the small size is never opened.
        {{kUnknown, kCheddar}, Bullet(kCheddar) + "Cheddar \n</size=0.35>"},
        {{kUnknown, kUnknown}, "\n"},
        {{kKetchup, kKetchup}, "<size=0.35>" + Bullet(kKetchup) + "Ketchup " + Bullet(kKetchup) + "Ketchup \n</size=0.35>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.additions));
        board->UpdateWhiteBoard({OrderLine(kBurger, c.additions)}, false);
        EXPECT_EQ(Line(0), "Burger\n" + c.text);
    }
}

TEST_F(WhiteBoardTest, AnItemTheBoardCannotShowLeavesItsLineEmpty) {
    board->UpdateWhiteBoard({OrderLine(kUnknown), OrderLine(kCoffee)}, false);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(Line(1), "Coffee\n");
    EXPECT_TRUE(Logged("item 99 of line 0"));
    // Emptied so that the next check sees just the messages of the second update, whose fifth item
    // has no line left.
    logged.clear();
    board->UpdateWhiteBoard({OrderLine(kCoffee), OrderLine(kCoffee), OrderLine(kCoffee), OrderLine(kCoffee), OrderLine(kBurger)}, false);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Line(i), "Coffee\n");
    EXPECT_TRUE(Logged("does not fit"));
}

TEST_F(WhiteBoardTest, ALanguageChangeRewritesTheOrderKeepingTheMarks) {
    board->UpdateWhiteBoard({OrderLine(kCoffee), OrderLine(kBurger, {kLettuce, kMustard})}, false);
    board->SetOrderDone(1);
    SelectLanguage(lc, 1);
    // Takes no order: the lines are rebuilt from the remembered one, which must still hold both
    // items afterwards.
    board->RefreshWhiteBoard();
    EXPECT_EQ(Line(0), "Caf\u00e9\n");
    EXPECT_EQ(Line(1), "Burger\n<size=0.35>" + Bullet(kLettuce) + "Laitue " + Bullet(kMustard) + "Moutarde \n</size=0.35>");
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(1));
    ASSERT_EQ(board->oldOrder.size(), 2u);

    SelectLanguage(lc, 14);
    board->RefreshWhiteBoard();
    // In Arabic each addition's name gets its own size of 0.5 inside the 0.35 block, while the
    // item's name stays outside any size tag.
    EXPECT_EQ(Line(1), ArabicFixer::Fix("\u0628\u0631\u062c\u0631", true, true) + "\n<size=0.35>" + Bullet(kLettuce) + "<size=0.5>" +
                           ArabicFixer::Fix("\u062e\u0633", true, true) + "</size> " + Bullet(kMustard) + "<size=0.5>" +
                           ArabicFixer::Fix("\u062e\u0631\u062f\u0644", true, true) + "</size> \n</size=0.35>");
    EXPECT_EQ(board->whiteBoardText[1]->font, lc->arabicFont);
    EXPECT_TRUE(Marked(1));
}

TEST_F(WhiteBoardTest, WhenTheCustomerLeavesEveryLineIsEmptyAndUnmarked) {
    board->UpdateWhiteBoard({OrderLine(kCoffee), OrderLine(kBurger, {kCheddar})}, false);
    board->SetOrderDone(0);
    board->SetOrderDone(1);
    board->ClearWhiteBoard(false);
    // Clearing the lines is not the whole job: the remembered order has to go as well, or the
    // refresh and the language change below could write it back.
    board->ClearOldOrder();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Line(i), "");
        EXPECT_FALSE(Marked(i));
        EXPECT_EQ(board->whiteBoardText[size_t(i)]->color, Color(0, 0, 0, 220.0f / 255.0f));
    }
    board->RefreshWhiteBoard();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Line(i), "");
    // A language change must not bring the old names back.
    SelectLanguage(lc, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Line(i), "");
}

TEST_F(WhiteBoardTest, ItemsMapToTheirDisplayEntries) {
    // Pairs of item id and display index. Ids without an entry give -1, both in gaps between known
    // ids (2, 8) and outside their range (-1, 39).
    const std::pair<int, int> table[] = {{0, 0},   {1, 1},   {9, 2},   {10, 3},  {13, 4},  {14, 5},  {7, 6},  {16, 7},  {17, 8},
                                         {23, 9},  {25, 10}, {37, 11}, {38, 12}, {32, 13}, {33, 14}, {34, 15}, {20, 16}, {2, -1},
                                         {8, -1},  {-1, -1}, {39, -1}};
    for (auto [id, index] : table) EXPECT_EQ(WhiteBoard::GetItemByString(id), index) << id;
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5, which becomes 128 or 80 in hex, and
    // the alpha gives 220 or DC.
    EXPECT_EQ(WhiteBoard::ColorToHexString(Color(1, 0.5f, 0, 0.8627451f)), "FF8000DC");
}

}  // namespace
