#include "ScenePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/core/Image.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/loc/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UISystem.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/flow/WhiteBoard.h"
#include "game/kitchen/CraftingStation.h"
#include "game/story/DialogController.h"
#include "game/story/ReactionController.h"
#include "game/ui/EndScreens.h"
#include "game/ui/FadeScreen.h"
#include "game/ui/LanguageController.h"
#include "game/ui/FeedbackPopup.h"
#include "game/ui/MainMenu.h"
#include "game/ui/RecipeDemo.h"
#include "game/ui/UIController.h"

namespace {

// The recipe book opened from the cookbook on the counter. In Endless its first page, the coffee,
// plays its demonstration: the page's picture moves between two frames half a second apart. On
// the first story night the same page reads "Locked" and shows no demonstration.
TEST_F(ScenePicture, TheRecipeBookPlaysItsDemonstrationsAndLocksTheirPagesOnTheFirstNight) {
    Load("Diner");
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    const Vector3 cookbook = Find("Kitchen/Cookbook")->transform().position();
    auto open = [&](GameModes mode) {
        GameManager::instance->gameMode = mode;
        GameManager::instance->currentDay = 0;
        StandAt(cookbook.x, 1.05f, 0);
        LookAt(cookbook + Vector3(0, 0.03f, 0));
        Click(kLeft);
        Frame(2);
        ASSERT_TRUE(UIController::instance->isCookBookOpen()) << "pressing the cookbook did not open the book";
    };
    auto changed = [](const Image& a, const Image& b) {
        size_t n = 0;
        for (int y = 0; y < a.height; y += 2)
            for (int x = 0; x < a.width; x += 2)
                if (std::memcmp(a.pixel(x, y), b.pixel(x, y), 3) != 0) ++n;
        return n;
    };
    RecipeDemo* coffee = nullptr;
    for (RecipeDemo* d : World::Get().FindObjectsOfType<RecipeDemo>(true))
        if (d->recipe == 0) coffee = d;
    ASSERT_NE(coffee, nullptr) << "the book has no coffee demonstration";

    ASSERT_NO_FATAL_FAILURE(open(GameModes::Endless));
    EXPECT_TRUE(coffee->gameObject().activeInHierarchy());
    Image first = Shot("recipe-book");
    EXPECT_GT(Colours(first), 40u);
    Seconds(0.5f);
    Image later = Shot("recipe-book-later");
    EXPECT_GT(changed(first, later), 200u) << "the demonstration stands still";
    UIController::instance->CloseCookBook();
    Frame(2);

    ASSERT_NO_FATAL_FAILURE(open(GameModes::Story));
    EXPECT_FALSE(coffee->gameObject().activeInHierarchy()) << "a locked page shows its demonstration";
    Shot("recipe-book-locked");
}

TEST_F(ScenePicture, TheTestKitchenFromItsCountersAndStations) {
    Load("TestKitchen");
    View("kitchen-start", 0, -0.2f, 0, "Kitchen/MainCounter/LookAt", false);
    View("kitchen-ingredients", -1.45f, 0, -90, "Loose/BurgerBun", true);
    View("kitchen-tools", 1.45f, 0, 90, "Loose/Plate", true);
    View("kitchen-stations", 0, 0.5f, 0, "Stations/CraftingStation", false);
}

// An assembled burger seen from above, as the cook looks down on the board: what went into it
// shows at the bun's edge (the lettuce's green and the tomato's red around the bun).
TEST_F(ScenePicture, AnAssembledBurgerShowsItsToppingsAtTheBunsEdge) {
    Load("TestKitchen");
    auto* station = Find("Stations/CraftingStation")->GetComponent<CraftingStation>();
    ASSERT_NE(station, nullptr);
    GrabObject* bun = Item("Loose/BurgerBun");
    ASSERT_NE(bun, nullptr);
    bun->transform().SetPosition(station->transform().position() + Vector3(0, 0.1f, 0));
    station->OnTriggerOrCollision(bun);
    Seconds(0.5f);
    for (const char* part : {"Loose/Patty", "Loose/Lettuce", "Loose/Tomato", "Loose/Cheddar"}) {
        GrabObject* item = Item(part);
        ASSERT_NE(item, nullptr);
        item->transform().SetPosition(bun->transform().position() + Vector3(0, 0.1f, 0));
        station->OnTriggerOrCollision(item);
        Seconds(0.5f);
        EXPECT_FALSE(item->canInteract) << part << " was not put on the bun";
    }
    const Vector3 centre = bun->transform().position();
    StandAt(centre.x, centre.z - 0.45f, 0);
    LookAt(centre);
    Frame(2);
    Image img = Shot("burger-from-above");
    // The bun's rim on screen, and a band just outside it.
    const Vector3 c = camera->WorldToScreenPoint(centre);
    float rim = 0;
    for (Vector3 d : {Vector3(0.061f, 0, 0), Vector3(-0.061f, 0, 0), Vector3(0, 0, 0.061f), Vector3(0, 0, -0.061f)}) {
        Vector3 e = camera->WorldToScreenPoint(centre + d);
        rim = std::max(rim, std::hypot(e.x - c.x, e.y - c.y));
    }
    ASSERT_GT(rim, 20) << "the burger is too small on screen to judge";
    int green = 0, red = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float r = std::hypot(float(x) - c.x, float(img.height - y) - c.y);
            if (r < rim * 0.85f || r > rim * 1.4f) continue;
            const uint8_t* p = img.pixel(x, y);
            if (p[1] > p[0] + 25 && p[1] > p[2] + 25) ++green;
            if (p[0] > p[1] + 70 && p[0] > p[2] + 70) ++red;
        }
    EXPECT_GT(green, int(rim * 6)) << "no lettuce shows at the bun's edge";
    EXPECT_GT(red, int(rim * 12)) << "no tomato shows at the bun's edge";
}

TEST_F(ScenePicture, TheDinerFromTheKitchenAndTheDiningRoom) {
    Load("Diner");
    View("diner-counter", -0.6f, 0.75f, 0, "Kitchen/Counter/ServiceBell", true);
    View("diner-line", -2.5f, 0.2f, -90, "Kitchen/Stations/Grill", false);
    View("diner-boxes", -0.2f, -2.0f, 180, "Kitchen/PackageBoxes/BoxPatties", true);
    View("diner-side", 0.8f, -1.2f, 90, "Kitchen/Whiteboard", false);
    View("diner-relax", 0.6f, -2.2f, 180, "Kitchen/RelaxBox", false);
    View("diner-kitchen", -0.4f, 1.05f, 180, "Kitchen/WallClock", false);
    View("diner-room", 1.2f, 4.6f, 200, "Kitchen/Counter/ServiceBell", false);
    View("diner-window", 1.5f, 6.2f, 0, "Outside/StreetLamp", false);
    View("diner-labels", -1.3f, -2.35f, 180, "Kitchen/PackageBoxes/BoxLettuce", true);
}

TEST_F(ScenePicture, AnEndlessCustomerAtTheCounterWithTheOrderOnTheBoard) {
    Load("Diner");
    GameManager::instance->gameMode = GameModes::Endless;
    ASSERT_NE(CustomersController::instance, nullptr);
    CustomersController::instance->SpawnCustomer();
    Customer* customer = CustomersController::instance->GetCurrentCustomer();
    ASSERT_NE(customer, nullptr);
    {
        Undrawn walkingIn;
        for (int i = 0; i < 60 * 40 && !customer->DidOrder(); ++i) Frame();
    }
    ASSERT_TRUE(customer->DidOrder());
    customer->gameObject().name = "Guest";
    View("diner-customer", -0.6f, 0.9f, 0, "Guest/Model/Hips/Torso/Head", false);
    View("diner-board", 0.9f, 0.55f, 90, "Kitchen/Whiteboard", false);
}

// The order board read from where the player serves, through the shipped render scale and retro
// passes. Its writing must keep detail finer than the scene's pixels (the board's text is drawn
// at the window's resolution), be dark on the board in every line, the additions' lines too, and
// start at the right in Arabic.
TEST_F(ScenePicture, TheOrderBoardReadsFromTheCounterInEnglishJapaneseAndArabic) {
    Load("Diner");
    WhiteBoard* board = WhiteBoard::instance;
    ASSERT_NE(board, nullptr);
    ASSERT_NE(LanguageController::instance, nullptr);
    ASSERT_EQ(board->whiteBoardText.size(), 4u);
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    const std::vector<OrdedItemNew> order = {{0, false, {13, 14, 10, 9}, -1}, {1, false, {9, 10}, -1}, {20, false, {}, -1},
                                             {38, false, {}, -1}};
    struct Case {
        int language;
        const char* picture;
        bool rightToLeft;
    };
    for (const Case& c : {Case{0, "board-en", false}, Case{7, "board-ja", false}, Case{14, "board-ar", true}}) {
        SCOPED_TRACE(c.picture);
        // As the settings' language bar does.
        PlayerPrefs::SetInt("languagePref", c.language);
        LanguageController::instance->ChangeLanguage(c.language);
        Frame(3);
        board->UpdateWhiteBoard(order, false);
        StandAt(-0.6f, 1.05f, 90);
        LookAt(board->transform().position());
        Frame(2);
        Image img = Shot(c.picture);
        for (size_t line = 0; line < order.size(); ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            const TextMeshWorld* text = board->whiteBoardText[line].get();
            ASSERT_NE(text, nullptr);
            Box box = ScreenBox(*text, img.width, img.height);
            ASSERT_GT(box.x1 - box.x0, 40) << "the board is too small on screen to judge";
            const Writing w = WritingIn(img, box);
            const int ink = w.ink, splitPixels = w.split, inkLeft = w.left, inkRight = w.right, lowerInk = w.lower;
            EXPECT_GT(ink, 40) << "no dark writing on the line";
            EXPECT_GT(splitPixels, ink / 16) << "the writing is no sharper than the scene's pixels";
            if (!order[line].additions.empty()) {
                EXPECT_GT(lowerInk, 20) << "the additions do not show";
            }
            const int width = box.x1 - box.x0;
            if (c.rightToLeft) {
                EXPECT_GT(inkRight, box.x1 - width / 4) << "Arabic writing does not start at the right";
            } else {
                EXPECT_LT(inkLeft, box.x0 + width / 4) << "writing does not start at the left";
            }
        }
    }
}

// The neon sign in the window, seen from where the player serves through the shipped render
// scale and retro passes: two lines of red letters on the dark plate, each line tall enough and
// its letters apart enough to be read (one line of small letters came out as a red smear, and a
// pixel font on the plate lost strokes to the pixelation: its OPEN read CPFN).
TEST_F(ScenePicture, TheNeonSignReadsFromTheCounter) {
    Load("Diner");
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    SceneObject* sign = Find("DiningRoom/NeonSign");
    ASSERT_NE(sign, nullptr);
    auto* plate = sign->GetComponent<MeshRenderer>();
    ASSERT_NE(plate, nullptr);
    StandAt(-0.6f, 0.75f, 0);
    LookAt(sign->transform().position());
    Frame(2);
    Image img = Shot("diner-neon-sign");

    // A little inside the plate's edges, where the frame of the window lit by the sign begins.
    const Box box = RendererBox(*plate, img, 1.0f / 20, 1.0f / 10);
    ASSERT_GT(box.x1 - box.x0, 60) << "the sign is off the picture or tiny";
    auto ink = [&](int x, int y) {
        const uint8_t* p = img.pixel(x, y);
        return p[0] > 90 && p[0] > 2 * p[1] && p[0] > p[2];
    };
    const std::vector<std::pair<int, int>> lines = InkLines(box, ink);
    std::string runs;
    for (const auto& [top, bottom] : lines) runs += " " + std::to_string(top) + "-" + std::to_string(bottom);
    ASSERT_EQ(lines.size(), 2u) << "the sign does not show two lines of letters; rows with letters:" << runs << " in "
                                << box.y0 << "-" << box.y1;
    for (const auto& [top, bottom] : lines) {
        SCOPED_TRACE("line at row " + std::to_string(top));
        // Capitals at least five of the scene's pixels tall (the scene is drawn 225 rows high).
        EXPECT_GE(bottom - top + 1, 16) << "the letters are too small to read";
        EXPECT_GE(StrokesAcross(box, ink, top, bottom), 6) << "the letters run together";
    }
}

// The menu over the counter, seen from the guests' side of it through the shipped render scale and
// retro passes: one line of light letters on the dark plate, tall enough, apart from each other,
// with edges finer than the scene's pixels (a pixel font on the plate lost strokes to the
// pixelation: its HOT DOGS read HOT DO3S). Nothing of the room may stand in front of it: the view
// drawn again with every other renderer off must match wherever the plate shows (a ceiling lamp
// once hid FRIES from a guest and PANCAKES from the main menu's view).
TEST_F(ScenePicture, TheMenuBoardReadsFromTheCounter) {
    Load("Diner");
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    SceneObject* board = Find("DiningRoom/MenuBoard");
    ASSERT_NE(board, nullptr);
    auto* plate = board->GetComponent<MeshRenderer>();
    ASSERT_NE(plate, nullptr);
    struct Place {
        const char* picture;
        float x, z, yaw;
        bool headOn;  // the line of letters runs level across the picture
    };
    // Where a guest waits a step back from the counter, and where the main menu's camera stands.
    for (const Place& at : {Place{"diner-menu-board", -0.6f, 4.4f, 180, true}, Place{"diner-menu-board-from-menu", 1.2f, 4.6f, 200, false}}) {
        SCOPED_TRACE(at.picture);
        StandAt(at.x, at.z, at.yaw);
        LookAt(board->transform().position());
        Frame(2);
        Image img = Shot(at.picture);

        const Box box = RendererBox(*plate, img);
        ASSERT_GT(box.x1 - box.x0, 300) << "the board is off the picture or tiny";
        auto ink = [&](int x, int y) { return Luma(img, x, y) > 140; };
        // The scene is drawn at a fraction of the window's size: a letter edge inside one of its
        // pixels is the writing's own.
        int inkPixels = 0, split = 0;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) {
                inkPixels += ink(x, y);
                split += x % 2 == 0 && x + 1 <= box.x1 && ink(x, y) != ink(x + 1, y);
            }
        EXPECT_GT(split, inkPixels / 8) << "the letters are no sharper than the scene's pixels";
        if (at.headOn) {
            const std::vector<std::pair<int, int>> lines = InkLines(box, ink);
            ASSERT_EQ(lines.size(), 1u) << "the board does not show one line of letters";
            const auto [top, bottom] = lines[0];
            EXPECT_GE(bottom - top + 1, 12) << "the letters are too small to read";
            // Thirty-four letters, most with two upright strokes.
            EXPECT_GE(StrokesAcross(box, ink, top, bottom), 40) << "the letters run together";
        }

        std::vector<Renderer*> others;
        for (Renderer* r : World::Get().FindObjectsOfType<Renderer>())
            if (r != plate && r->enabled()) others.push_back(r);
        for (Renderer* r : others) r->SetEnabled(false);
        Frame(2);
        Image alone = Shot(std::string(at.picture) + "-alone");
        for (Renderer* r : others) r->SetEnabled(true);
        // The plate drawn alone stands out from the black around it; its edge, where the
        // pixelation mixes it with the wall behind, is left out.
        auto onPlate = [&](int x, int y) {
            for (int dy = -6; dy <= 6; dy += 3)
                for (int dx = -6; dx <= 6; dx += 3)
                    if (x + dx < 0 || y + dy < 0 || x + dx >= alone.width || y + dy >= alone.height || Luma(alone, x + dx, y + dy) < 20)
                        return false;
            return true;
        };
        int covered = 0, pixels = 0;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) {
                if (!onPlate(x, y)) continue;
                ++pixels;
                const uint8_t *p = img.pixel(x, y), *q = alone.pixel(x, y);
                covered += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
            }
        ASSERT_GT(pixels, (box.x1 - box.x0) * 10) << "the board drawn alone does not show";
        EXPECT_LT(covered, pixels / 200) << "something stands in front of the board: " << covered << " of " << pixels
                                         << " pixels differ from the board drawn alone";
    }
}

// The package boxes' labels and the kitchen's printed signs read from a step away: sharp writing on
// their paper, bigger on screen than the scene's pixels would keep (a pixel font on the paper lost
// strokes to the retro passes: NO REFUNDS read NO RQFUNDS). The signs hang in dim corners and one
// is written in red, so their writing is told from the paper by colour, not only by brightness.
TEST_F(ScenePicture, ThePackageBoxLabelsAndTheSignsReadFromAStepAway) {
    Load("Diner");
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    struct Sign {
        const char* picture;
        const char* writing;  // the object with the world writing
        const char* on;       // what it is on: the viewer stands (dx, dz) from it, facing yaw
        float dx, dz, yaw;
        float lookUp;         // over the writing, so that a box is read rather than pointed at
    };
    for (const Sign& s : {Sign{"diner-box-labels", "Kitchen/PackageBoxes/BoxSausages/Label", "Kitchen/PackageBoxes/BoxSausages", 0, 0.9f, 180, 0.3f},
                          Sign{"diner-sign-wash-hands", "Kitchen/WashHands", "Kitchen/WashHands", 0, 0.9f, 180, 0},
                          Sign{"diner-sign-staff-only", "Kitchen/StaffOnly", "Kitchen/StaffOnly", -0.9f, 0, 90, 0},
                          Sign{"diner-sign-no-refunds", "Kitchen/Rules", "Kitchen/Rules", 0.9f, 0, -90, 0}}) {
        SCOPED_TRACE(s.picture);
        SceneObject* label = Find(s.writing);
        ASSERT_NE(label, nullptr);
        auto* text = label->GetComponent<TextMeshWorld>();
        ASSERT_NE(text, nullptr) << "no world writing on it";
        SceneObject* on = Find(s.on);
        ASSERT_NE(on, nullptr);
        const Vector3 p = on->transform().position();
        StandAt(p.x + s.dx, p.z + s.dz, s.yaw);
        LookAt(label->transform().position() + Vector3(0, s.lookUp, 0));
        Frame(2);
        Image img = Shot(s.picture);
        const Box screen = ScreenBox(*text, img.width, img.height);
        ASSERT_GT(screen.x1 - screen.x0, 60) << "the writing is small on screen";
        if (s.lookUp > 0) {
            const Writing w = WritingIn(img, screen);
            EXPECT_GT(w.ink, 150) << "no dark writing on the paper";
            EXPECT_GT(w.split, w.ink / 16) << "the writing is no sharper than the scene's pixels";
            continue;
        }
        // How far each pixel's colour is from the paper's (the box's commonest, its median).
        std::vector<int> channel[3];
        for (int y = screen.y0; y <= screen.y1; ++y)
            for (int x = screen.x0; x <= screen.x1; ++x)
                for (int c = 0; c < 3; ++c) channel[c].push_back(img.pixel(x, y)[c]);
        int paper[3];
        for (int c = 0; c < 3; ++c) {
            std::nth_element(channel[c].begin(), channel[c].begin() + channel[c].size() / 2, channel[c].end());
            paper[c] = channel[c][channel[c].size() / 2];
        }
        auto off = [&](int x, int y) {
            const uint8_t* p = img.pixel(x, y);
            return std::abs(p[0] - paper[0]) + std::abs(p[1] - paper[1]) + std::abs(p[2] - paper[2]);
        };
        int ink = 0, split = 0;
        for (int y = screen.y0; y <= screen.y1; ++y)
            for (int x = screen.x0; x <= screen.x1; ++x) {
                if (off(x, y) < 45) continue;
                ++ink;
                split += x % 2 == 0 && x + 1 <= screen.x1 && std::abs(off(x, y) - off(x + 1, y)) > 25;
            }
        EXPECT_GT(ink, 150) << "no writing on the paper";
        EXPECT_GT(split, ink / 16) << "the writing is no sharper than the scene's pixels";
    }
}

// The interface over Endless play at the window's size, as a player sees it: the order ticket
// and the name of the first thing pointed at, the reason a dish is turned down, the countdown's
// warning and the game over with the record. Each picture must show its piece where the
// interface puts it.
TEST_F(ScenePicture, TheHudShowsTheTicketTheNameTheReasonTheWarningAndTheGameOver) {
    Load("Diner");
    ASSERT_NE(MainMenu::instance, nullptr);
    MainMenu::instance->StartEndlessMode();
    TimerController* timer = TimerController::instance;
    ASSERT_NE(timer, nullptr);
    for (int i = 0; i < 60 * 20 && !timer->timerText->gameObject().activeInHierarchy(); ++i) Frame();
    ASSERT_TRUE(timer->timerText->gameObject().activeInHierarchy()) << "Endless never started";
    Seconds(1.5f);
    WhiteBoard::instance->UpdateWhiteBoard({{0, false, {13, 14}, -1}, {1, false, {10}, -1}}, false);
    StandAt(-0.6f, 1.05f, 0);
    LookAt(Find("Kitchen/Counter/ServiceBell")->transform().position());
    Frame(2);
    Image play = Shot("hud-ticket-and-name");
    EXPECT_GT(Strokes(play, "DinerUI/Canvas/Hud/Ticket/Panel"), 400) << "the order ticket shows no writing";
    EXPECT_GT(Strokes(play, "DinerUI/Canvas/Hud/Info"), 60) << "the pointed-at name shows no writing";
    EXPECT_GT(Strokes(play, "DinerUI/Canvas/Hud/Crosshair"), 8) << "the crosshair does not stand out";

    UIController::instance->refusalPopup->Show("RefusedRaw");
    Seconds(0.3f);
    Image refused = Shot("hud-refusal");
    EXPECT_GT(Strokes(refused, "DinerUI/Canvas/Hud/Refusal/Panel"), 150) << "the refusal shows no reason";

    timer->currentTimerInSeconds = 8.4f;
    Seconds(0.5f);
    Image warning = Shot("hud-low-time");
    const Box clock = UIBox(warning, "DinerUI/Canvas/Hud/Timer/Countdown");
    int red = 0;
    for (int y = clock.y0; y <= clock.y1; ++y)
        for (int x = clock.x0; x <= clock.x1; ++x) {
            const uint8_t* p = warning.pixel(x, y);
            if (p[0] > 150 && p[0] > p[1] + 70 && p[0] > p[2] + 70) ++red;
        }
    EXPECT_GT(red, 300) << "the countdown under ten seconds is not red";

    timer->currentTimerInSeconds = 0.2f;
    Seconds(3.5f);
    ASSERT_TRUE(timer->isGameOver());
    Image over = Shot("game-over");
    EXPECT_NE(FadeScreen::text().find("Best time"), std::string::npos);
    EXPECT_GT(Strokes(over, "DinerUI/Canvas/Fade/Line"), 400) << "the game over shows no record";
}

// The HUD's Recipes button in play with the mouse, the gamepad and a finger: a plate of its own
// darkens the scene under it, so that it reads as a button (its label alone was a bare word), and
// its label stands out on the plate.
TEST_F(ScenePicture, TheRecipesButtonReadsAsAButtonInEveryInputMode) {
    Load("Diner");
    ASSERT_NE(MainMenu::instance, nullptr);
    MainMenu::instance->StartEndlessMode();
    TimerController* timer = TimerController::instance;
    ASSERT_NE(timer, nullptr);
    for (int i = 0; i < 60 * 20 && !timer->timerText->gameObject().activeInHierarchy(); ++i) Frame();
    ASSERT_TRUE(timer->timerText->gameObject().activeInHierarchy()) << "Endless never started";
    Seconds(1.5f);
    // Up at the lit ceiling over the pass, which lies behind the button.
    StandAt(-0.6f, 1.05f, 0);
    LookAt(Find("Kitchen/Counter/ServiceBell")->transform().position() + Vector3(-0.6f, 1.4f, 0));
    UIController* ui = UIController::instance;
    SceneObject* button = Find("DinerUI/Canvas/Hud/Recipes");
    ASSERT_NE(button, nullptr);
    struct Case {
        const char* mode;
        std::function<void()> enter;
    } cases[] = {
        {"keys and mouse", [ui] { ui->gamepadMode = false, ui->RefreshGamepad(), ui->ShowTouchControls(false); }},
        {"gamepad", [ui] { ui->gamepadMode = true, ui->RefreshGamepad(), ui->ShowTouchControls(false); }},
        {"touch", [ui] { ui->gamepadMode = false, ui->RefreshGamepad(), ui->ShowTouchControls(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        c.enter();
        Frame(2);
        ASSERT_TRUE(button->activeInHierarchy()) << "the button is not shown in play";
        Image with = Shot(std::string("hud-recipes-") + c.mode);
        // Shrunk to nothing rather than hidden, which play would undo at once.
        button->transform().SetLocalScale(Vector3(0, 0, 0));
        Image without = Shot(std::string("hud-recipes-hidden-") + c.mode);
        button->transform().SetLocalScale(Vector3(1, 1, 1));
        const Box box = UIBox(with, "DinerUI/Canvas/Hud/Recipes");
        ASSERT_GT(box.x1 - box.x0, 40) << "the button is tiny";
        // The plate is where the label is not: the button's top and bottom bands.
        const int band = (box.y1 - box.y0) / 6;
        double plate = 0, scene = 0;
        int n = 0;
        for (int y = box.y0; y <= box.y1; ++y) {
            if (y > box.y0 + band && y < box.y1 - band) continue;
            for (int x = box.x0; x <= box.x1; ++x, ++n) plate += Luma(with, x, y), scene += Luma(without, x, y);
        }
        ASSERT_GT(scene / n, 40) << "the scene behind the button is too dark to tell a plate on it";
        EXPECT_LT(plate / n, 0.75 * scene / n) << "nothing darkens the scene behind the button";
        int lit = 0;
        for (int y = box.y0 + band; y < box.y1 - band; ++y)
            for (int x = box.x0; x <= box.x1; ++x) lit += Luma(with, x, y) > plate / n + 100;
        EXPECT_GT(lit, 60) << "the label does not stand out on the plate";
    }
}

// The kitchen at night, from the counter: pools of light over the stations with dark corners
// between them, not an evenly lit room; what lies in the pools stays readable.
TEST_F(ScenePicture, TheKitchenAtNightHasPoolsOfLightAndDarkCorners) {
    Load("Diner");
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    StandAt(-0.4f, 1.05f, 180);
    LookAt(Find("Kitchen/WallClock")->transform().position() + Vector3(0, -0.6f, 0));
    Frame(2);
    Image img = Shot("kitchen-at-night");
    std::vector<int> lumas;
    for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2) lumas.push_back(Luma(img, x, y));
    std::sort(lumas.begin(), lumas.end());
    auto share = [&](int percent) { return lumas[lumas.size() * size_t(percent) / 100]; };
    EXPECT_LT(share(50), 30) << "no dark corners: the kitchen is lit evenly";
    EXPECT_GT(share(99), share(50) * 4) << "no pools of light over the stations";
}

// A guest who turns its head to the cook shows its face, not the back of its head: the look-at
// turns the head node's forward to the cook, so that forward must be the face's side (the eyes,
// the model's only near-black parts). It was the back of the head, on every guest.
TEST_F(ScenePicture, AGuestLookingAtTheCookTurnsItsFaceToHim) {
    for (int day : {0, 1, 3}) {
        SCOPED_TRACE("night " + std::to_string(day + 1));
        Load("Diner");
        Customer* guest = StoryGuestSpeaking(day);
        ASSERT_NE(guest, nullptr);
        ASSERT_TRUE(guest->isFollowingWithTheHead());
        Transform* head = guest->headRotate.get();
        ASSERT_NE(head, nullptr);
        auto* r = head->gameObject().GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        Vector3 eyes;
        int n = 0;
        for (size_t i = 0; i < r->mesh->vertices.size() && i < r->mesh->colors.size(); ++i) {
            const Color& c = r->mesh->colors[i];
            if (c.r + c.g + c.b > 0.2f) continue;
            eyes += r->mesh->vertices[i];
            ++n;
        }
        ASSERT_GT(n, 0) << "no eyes on the head";
        const Vector3 face = head->localToWorldMatrix().MultiplyPoint(eyes / float(n)) - head->position();
        const Vector3 toCook = camera->transform().position() - head->position();
        EXPECT_GT(Vector3::Dot(face.normalized(), toCook.normalized()), 0.5f) << "the guest turns the back of its head to the cook";
        Shot("guest-face-night-" + std::to_string(day + 1));
    }
}

TEST_F(ScenePicture, AStoryGuestAtTheCounterAndABlackOutDarkensTheDiner) {
    Load("Diner");
    ASSERT_NE(StoryGuestSpeaking(0), nullptr);
    Image speaking = Shot("story-guest");
    EXPECT_GT(Colours(speaking), 40u);
    // Talked out, the guest waits for the food; then the lights die.
    for (int i = 0; i < 8 && DialogController::instance->isDialogActive(); ++i) {
        Click(kLeft);
        Seconds(0.5f);
    }
    Seconds(0.5f);
    Image lit = Shot("story-lit");
    ReactionController::instance->InvokeReaction("TurnOffLights");
    Frame(3);
    Image dark = Shot("story-blackout");
    EXPECT_LT(Brightness(dark), Brightness(lit) * 0.7) << "the black-out hardly shows";
    EXPECT_GT(Colours(dark), 10u) << "the dark diner is one flat colour";
}


// Night 3's shadow by the window: he stands there, black against the lit dining room, in the frame
// in which the cook first sees him, and a moment later he has gone up in smoke.
TEST_F(ScenePicture, TheShadowByTheWindowStandsThereWhenSeenAndThenIsGone) {
    Load("Diner");
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    GameManager::instance->gameMode = GameModes::Story;
    GameManager::instance->currentDay = 2;
    StandAt(-0.6f, 0.75f, 180);
    ReactionController::instance->InvokeReaction("TurnOnLights2");
    {
        Undrawn waiting;
        Seconds(1.3f);
    }
    SceneObject* shadow = Find("Story/Scares/WindowShadow");
    ASSERT_TRUE(shadow && shadow->activeSelf()) << "the lights came back without him";
    const Vector3 feet = shadow->transform().position();
    // Turned to the window at once, as a glance over the shoulder.
    StandAt(-0.6f, 0.75f, std::atan2(feet.x + 0.6f, feet.z - 0.75f) * Mathf::Rad2Deg);
    const Image seen = Shot("story-shadow");
    EXPECT_TRUE(shadow->activeSelf()) << "gone before he could be seen";
    {
        Undrawn waiting;
        Seconds(2.5f);
    }
    const Image gone = Shot("story-shadow-gone");
    EXPECT_FALSE(shadow->activeSelf());
    // Where he stood, between his feet and his head.
    auto spot = [&](const Image& img) {
        const Camera* cam = Camera::main();
        const Vector3 a = cam->WorldToViewportPoint(feet + Vector3(0, 0.3f, 0));
        const Vector3 b = cam->WorldToViewportPoint(feet + Vector3(0, 1.8f, 0));
        const int x = int(a.x * img.width), y0 = int(a.y * img.height), y1 = int(b.y * img.height);
        const int half = std::max(2, (y1 - y0) / 10);
        double sum = 0;
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int dx = -half; dx <= half; ++dx) {
                if (x + dx < 0 || x + dx >= img.width) continue;
                // Read back bottom row first, as the viewport counts.
                const uint8_t* p = img.pixel(x + dx, img.height - 1 - y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    EXPECT_LT(spot(seen), spot(gone) * 0.8) << "he does not stand out from what is behind him";
}


TEST_F(ScenePicture, TheEndCreditsRollReadablyInEnglishJapaneseAndArabic) {
    struct Case {
        int language;
        const char* name;
    } cases[] = {{0, "en"}, {7, "ja"}, {14, "ar"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        Load("Diner");
        PlayerPrefs::SetInt("languagePref", c.language);
        LanguageController::instance->ChangeLanguage(c.language);
        Seconds(0.3f);
        ASSERT_NE(EndScreens::instance, nullptr);
        EndScreens::instance->EndCredit();
        TextGraphic* line = FadeScreen::line();
        ASSERT_NE(line, nullptr);
        // The sounds of the end take 19 s of a covered screen, skipped undrawn.
        ASSERT_TRUE(SkipUntil([&] { return FadeScreen::text() == EndScreens::GameMadeByLine(); }, 30));
        const Image madeBy = Shot(std::string("credits-made-by-") + c.name);
        EXPECT_EQ(line->lastLayout().missingGlyphs, 0);
        const TextOnBlack byLine = ReadTextOnBlack(madeBy);
        EXPECT_EQ(byLine.bands, 1) << "the maker's line is one line";
        EXPECT_FALSE(byLine.touchesSide);

        ASSERT_TRUE(SkipUntil([&] { return FadeScreen::text() == EndScreens::ClosingCredits(); }, 20));
        const double rolling = Time::time();
        int bandsSeen = 0;
        bool highlighted = false;
        for (float at : {5.0f, 12.0f, 19.0f}) {
            SCOPED_TRACE(at);
            SkipUntil([&] { return Time::time() - rolling >= at; }, at + 1);
            const Image img = Shot(std::string("credits-") + c.name + "-" + std::to_string(int(at)));
            const TextLayoutResult& layout = line->lastLayout();
            EXPECT_EQ(layout.missingGlyphs, 0) << "letters drawn as boxes";
            EXPECT_FALSE(layout.truncated);
            const TextOnBlack text = ReadTextOnBlack(img);
            EXPECT_GE(text.bands, 8) << "a screenful of credit lines";
            EXPECT_GT(text.litRows, img.height / 5);
            EXPECT_FALSE(text.touchesSide) << "a line runs off the screen";
            bandsSeen += text.bands;
            highlighted = highlighted || text.highlighted;
        }
        EXPECT_TRUE(highlighted) << "the credited names keep their colour";
        EXPECT_GT(bandsSeen, 30);
    }
}

}  // namespace
