/*
 * Exercises the recipe book on top of the HUD scene: leafing through pages, locking recipes by
 * night and mode, the title lookup, and the arrows at the ends. SetUp adds pages, titles,
 * demonstrations and a CookbookController to the hidden book panel, then puts a Cookbook object in
 * the player's line of sight. Some tests open the book by pressing that object, others call
 * OpenCookBook directly, and the two static lookups are tested without a screen. The controller
 * starts when the panel is first shown, so the fixture fills its lists before that.
 */
#include <gtest/gtest.h>

#include "game/kitchen/Cookbook.h"
#include "game/ui/CookbookController.h"
#include "tests/game/hud/HudScene.h"

namespace {

// The recipe book of the HUD scene with six pages, five lockable recipes with a title and a
// demonstration each, two page-number labels, the two arrows, and the book itself on the shelf
// straight ahead of the player.
class CookbookTest : public HudScene {
protected:
    // Hides the base class's member of the same name, which is the panel object; that one is
    // reached as HudScene::book and kept in bookScreen.
    CookbookController* book = nullptr;
    SceneObject* bookScreen = nullptr;
    // Recipe i has its title and its demonstration on page i + 1, so page 0 carries no recipe and
    // recipe 4 is on page 5, the last.
    std::vector<SceneObject*> pages, videos;
    std::vector<LocalizeStringEvent*> titles;
    std::vector<Text*> numbers;

    // The base SetUp must come first, since it creates the canvas, the book panel and the player
    // that everything here is attached to or placed before.
    void SetUp() override {
        HudScene::SetUp();
        bookScreen = HudScene::book;
        for (int i = 0; i < 6; ++i) pages.push_back(Element("Page" + std::to_string(i), W / 2.0f, H / 2.0f, 600, 400, bookScreen));
        for (int i = 0; i < 5; ++i) {
            SceneObject* t = Element("Title" + std::to_string(i), W / 2.0f, 600, 300, 30, pages[size_t(i) + 1]);
            t->AddComponent<Text>();
            titles.push_back(t->AddComponent<LocalizeStringEvent>());
            t->AddComponent<LocalizeString>();
            videos.push_back(Element("Video" + std::to_string(i), W / 2.0f, 400, 200, 150, pages[size_t(i) + 1]));
        }
        for (int i = 0; i < 2; ++i) numbers.push_back(Element("Number" + std::to_string(i), 100.0f + 800 * i, 100, 40, 20, bookScreen)->AddComponent<Text>());
        // The controller's own start runs when the book is first shown.
        book = bookScreen->AddComponent<CookbookController>();
        // The lists are filled while the panel is still hidden, before the controller's start can
        // read them. Their order is the page and recipe order that the tests count by.
        for (SceneObject* p : pages) book->pages.emplace_back(p);
        for (Text* n : numbers) book->pageNumbers.emplace_back(n);
        // The controller is given the LocalizeString, while the tests read the key from the
        // LocalizeStringEvent on the same object.
        for (auto* t : titles) book->lockedTexts.emplace_back(t->gameObject().GetComponent<LocalizeString>());
        for (SceneObject* v : videos) book->lockedVideos.emplace_back(v);
        // The arrows are bare elements without a Button, enough for their visibility to be
        // checked; the tests call NextPage and PreviousPage in place of a click.
        book->buttonLeft = Element("Left", 80, 360, 40, 40, bookScreen);
        book->buttonRight = Element("Right", 1200, 360, 40, 40, bookScreen);
        SceneObject* cover = World::Get().CreateObject("Cookbook");
        // The player's eyes are at height 1.6, looking along z. The cover spans z 1.05 to 1.35 and
        // the shelf's front is at 1.4, so the cover is the first thing in view.
        cover->transform().SetPosition({0, 1.6f, 1.2f});
        cover->AddComponent<BoxCollider>()->size = {0.3f, 0.1f, 0.3f};
        // The player's interactable mask admits only this layer and the highlight layer; on
        // another layer the press would not find the book.
        cover->SetLayer(Interactable::kInteractableLayer);
        cover->AddComponent<Cookbook>()->interactableName = "Cookbook";
        EnterPlay();
        // Gives the player a frame in which to point at the cover before a test presses the
        // button.
        Frame();
    }

    // Returns the index of the page that is switched on, or -1 when there is none. It reads each
    // page's own flag, so the answer does not depend on whether the book panel is open. The check
    // inside is an EXPECT because GoogleTest's ASSERT cannot be used in a function that returns a
    // value.
    int Shown() const {
        int shown = -1;
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two pages shown";
                shown = int(i);
            }
        return shown;
    }
    // Needs an unblocked player with the cover in view. A failed ASSERT leaves only this helper;
    // the calling test carries on.
    void OpenByPressing() {
        Mouse(0);
        ASSERT_TRUE(ui->isCookBookOpen()) << "pressing the cookbook did not open the book";
    }
};

TEST_F(CookbookTest, PressingTheBookOpensItAndItLeafsWithKeysShouldersAndArrowsButNotPastItsEnds) {
    OpenByPressing();
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(book->buttonLeft->activeSelf());
    EXPECT_TRUE(book->buttonRight->activeSelf());
    // The labels show the zero-based page index and the one after it, so the first page reads 0
    // and 1.
    EXPECT_EQ(numbers[0]->text, "0");
    EXPECT_EQ(numbers[1]->text, "1");

    // At the first page Q does nothing and sends no page sound.
    Key(KeyCode::Q);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(Count("TurnPageEvent"), 0);

    // The page is the one expected after the input. The third E in a row from page 3 finds the
    // book already on page 5 and must leave it there.
    struct Step {
        const char* how;
        int page;
    } steps[] = {{"E", 1}, {"right shoulder", 2}, {"right arrow", 3}, {"E", 4}, {"E", 5}, {"E", 5},
                 {"left shoulder", 4}, {"Q", 3}, {"left arrow", 2}};
    // Counts only steps that change the page: the nine steps give 8 turns, since the repeated 5
    // adds none. Counting starts at page 0, where the book opened.
    int turns = 0, last = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.how) + " to page " + std::to_string(s.page));
        const std::string how = s.how;
        if (how == "E") Key(KeyCode::E);
        else if (how == "Q") Key(KeyCode::Q);
        else if (how == "right shoulder") Pad(GamepadButton::RightShoulder);
        else if (how == "left shoulder") Pad(GamepadButton::LeftShoulder);
        else if (how == "right arrow") book->NextPage();
        else book->PreviousPage();
        if (s.page != last) ++turns;
        last = s.page;
        EXPECT_EQ(Shown(), s.page);
        // Comparing the running total at each step catches a missing sound, a doubled one, or one
        // sent at the end of the book, at the step where it happens.
        EXPECT_EQ(Count("TurnPageEvent"), turns);
        EXPECT_EQ(book->buttonLeft->activeSelf(), s.page != 0);
        EXPECT_EQ(book->buttonRight->activeSelf(), s.page != 5);
        EXPECT_EQ(numbers[0]->text, std::to_string(s.page));
    }

    // The right mouse button closes it; it opens again on the page it was left at.
    Mouse(1);
    EXPECT_FALSE(ui->isCookBookOpen());
    EXPECT_FALSE(PlayerController::blockGlobal);
    OpenByPressing();
    EXPECT_EQ(Shown(), 2);
}

TEST_F(CookbookTest, LaterRecipesAreLockedInStoryUntilTheirNightAndAllOpenOtherwise) {
    // The last field is how many recipes are open, counted from the first. In Story on day 3,
    // recipes 0 to 2 are open and 3 and 4 are locked; outside Story all five are open even on day
    // 0.
    struct Case {
        GameModes mode;
        int day;
        int open;
    } cases[] = {{GameModes::Story, 0, 0}, {GameModes::Story, 1, 1}, {GameModes::Story, 3, 3},
                 {GameModes::Story, 5, 5}, {GameModes::Endless, 0, 5}, {GameModes::Relaxing, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(int(c.mode)) + " day " + std::to_string(c.day));
        // Mode and day are set while the book is closed, because opening it is what reads them.
        gm->gameMode = c.mode;
        gm->currentDay = c.day;
        // The locks are worked out each time the book is shown.
        ui->OpenCookBook();
        for (int i = 0; i < 5; ++i) {
            const bool open = i < c.open;
            // These are keys into the string table, not translated text; a locked recipe swaps its
            // key for "Locked".
            EXPECT_EQ(titles[size_t(i)]->entry, open ? CookbookController::GetLockedText(i) : "Locked") << "recipe " << i;
            EXPECT_EQ(videos[size_t(i)]->activeSelf(), open) << "recipe " << i;
        }
        // The book must be hidden again, or the next case's opening would not count as showing it.
        ui->CloseCookBook();
        Frame();
    }
}

// The nights come from the book's own list, which the story's content sets; a recipe the list
// leaves out opens on night index + 1.
TEST_F(CookbookTest, EachRecipeOpensOnTheNightItsBookNames) {
    // Each entry of nights is the first day on which that recipe is open, so day 5 of {1, 2, 3, 4,
    // 5} opens recipe 4 and day 4 does not, and an entry of 0 is open from the start. With {1, 2},
    // recipe 3 has no entry and falls back to night 3 + 1 = 4. Outside Story the list is ignored,
    // even when it says 9.
    struct Case {
        int index;
        bool endless;
        int day;
        std::vector<int> nights;
        bool open;
    } cases[] = {
        {0, false, 0, {1, 2, 3, 4, 5}, false}, {0, false, 1, {1, 2, 3, 4, 5}, true}, {4, false, 4, {1, 2, 3, 4, 5}, false},
        {4, false, 5, {1, 2, 3, 4, 5}, true},  {1, false, 0, {0, 0, 6, 6, 6}, true},  {2, false, 5, {0, 0, 6, 6, 6}, false},
        {2, false, 6, {0, 0, 6, 6, 6}, true},  {3, false, 3, {1, 2}, false},          {3, false, 4, {1, 2}, true},
        {4, true, 0, {9, 9, 9, 9, 9}, true},   {0, false, 0, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CookbookController::IsRecipeOpen(c.index, c.endless, c.day, c.nights), c.open)
            << "recipe " << c.index << " on day " << c.day << (c.endless ? " outside Story" : "");

    // The book on screen follows its list.
    book->unlockDays = {0, 0, 6, 6, 6};
    gm->gameMode = GameModes::Story;
    gm->currentDay = 0;
    ui->OpenCookBook();
    // On day 0 only the two entries of 0 have been reached, so recipes 0 and 1 are open and the
    // three set to 6 are not.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(videos[size_t(i)]->activeSelf(), i < 2) << "recipe " << i;
    ui->CloseCookBook();
}

TEST_F(CookbookTest, EachLockableRecipeHasItsTitleAndAnythingElseReadsLocked) {
    // Valid indexes are 0 to 4. The last three rows cover the first index past the end, a negative
    // one and one far outside.
    struct Case {
        int index;
        const char* entry;
    } cases[] = {{0, "Coffee"}, {1, "Salad"}, {2, "Eggs & Sausages"}, {3, "Pancakes"},
                 {4, "Fries/Nuggets/Onion Rings"}, {5, "Locked"}, {-1, "Locked"}, {42, "Locked"}};
    for (const Case& c : cases) EXPECT_EQ(CookbookController::GetLockedText(c.index), c.entry) << c.index;
}

TEST_F(CookbookTest, ABookOfOnePageShowsNeitherArrow) {
    // The pages about to leave the controller's list are hidden by hand, since it can no longer
    // switch them. The fixture's own list keeps all six.
    for (size_t i = 1; i < pages.size(); ++i) pages[i]->SetActive(false);
    book->pages.resize(1);
    ui->OpenCookBook();
    Frame();
    EXPECT_FALSE(book->buttonLeft->activeSelf());
    EXPECT_FALSE(book->buttonRight->activeSelf());
    // The only page is both first and last, so E has nowhere to go and must not send the page
    // sound either.
    Key(KeyCode::E);
    EXPECT_EQ(Count("TurnPageEvent"), 0);
}

}  // namespace
