/*
 * Tests the interface controller against the player, the phone controls, the clock, the mixer and
 * the cursor. Most tests start from EnterPlay or EnterMainMenu, inject a key, mouse or gamepad
 * press or call the controller directly, and compare what is visible with who has control. Several
 * run a table of cases against one scene without rebuilding it, so each round must leave the game
 * unpaused and the panels closed for the next. The later tests cover focus loss, the way back from
 * settings, and the full-screen sequences of the main menu and the end screens.
 */
#include <cstdlib>
#include <functional>

#include "HudScene.h"
#include "engine/platform/Window.h"
#include "game/ui/EndScreens.h"
#include "game/ui/MainMenu.h"

namespace {
// Public, since the case tables hold functions that receive the fixture as a HudTest& and press
// its keys through it.
class HudTest : public HudScene {
public:
    // A 0.2-unit cube resting on the shelf straight ahead at eye height.
    GrabObject* Grabbable(const char* name) {
        SceneObject* o = World::Get().CreateObject(name);
        // With a half size of 0.1 the cube's underside is at 1.5, level with the shelf's top, so
        // its Rigidbody has nowhere to fall. Its centre is level with the player's eyes.
        o->transform().SetPosition({0, 1.6f, 1.5f});
        o->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>();
        auto* g = o->AddComponent<GrabObject>();
        // The name is also the key for the string table, so it must be one of the rows
        // WriteStringTable writes for its translation to appear.
        g->interactableName = name;
        return g;
    }
    // Not the opposite of CursorCaptured: a cursor that is visible yet locked satisfies neither,
    // so a half-finished switch fails both checks.
    bool CursorFree() const { return Cursor::visible() && Cursor::lockState() == CursorLockMode::None; }
    bool CursorCaptured() const { return !Cursor::visible() && Cursor::lockState() == CursorLockMode::Locked; }
    // All the signs of play together, so a resume that forgets one of them is noticed.
    bool PlayerHasTheView() const {
        return !PlayerController::blockGlobal && crosshair->activeSelf() && phone->phoneControlls->activeSelf() &&
               CursorCaptured();
    }
};
}  // namespace

TEST_F(HudTest, RegistersItselfAsThePlayersHud) {
    EXPECT_EQ(UIController::instance, ui);
    EXPECT_EQ(PlayerHud::current, static_cast<PlayerHud*>(ui));
    // Destroying the world has to clear both static pointers, or code running afterwards would
    // reach a controller that no longer exists.
    World::Get().Reset();
    EXPECT_EQ(UIController::instance, nullptr);
    EXPECT_EQ(PlayerHud::current, nullptr);
}

TEST_F(HudTest, PointingAtAnInteractableFillsTheCrosshairAndShowsItsLocalizedName) {
    EnterPlay();
    Grabbable("Coffee Pot");
    Frame(3);
    EXPECT_TRUE(crosshairFill->activeSelf());
    EXPECT_TRUE(infoText->gameObject().activeSelf());
    // Capitals mean the name went through the string table.
    EXPECT_EQ(infoText->text, "COFFEE POT");

    InputDevices::InjectMouseMotion({90, 0});  // look away
    Frame(2);
    EXPECT_FALSE(crosshairFill->activeSelf());
    EXPECT_FALSE(infoText->gameObject().activeSelf());
    // The label has to be emptied as well as hidden, so that the old name is not left in it for
    // the next object.
    EXPECT_EQ(infoText->text, "");
}

// The shipped HUD loads its name label switched off, so the label has never awoken when the
// first thing is pointed at.
TEST_F(HudTest, TheFirstThingPointedAtShowsItsNameThroughALabelThatWasNeverShown) {
    SceneObject* fresh = Element("FreshInfo", W / 2.0f, H / 2.0f - 40, 300, 30);
    // Switched off before any component is added, so they are added to an object that is not
    // active. This is the difference from the fixture's own label.
    fresh->SetActive(false);
    auto* freshText = fresh->AddComponent<TextMeshUI>();
    fresh->AddComponent<LocalizeStringEvent>();
    fresh->AddComponent<LocalizeString>();
    // From here on the controller writes to the new label, and the fixture's infoText no longer
    // takes part.
    ui->interactableInfoText = freshText;
    EnterPlay();
    Grabbable("Coffee Pot");
    Frame(3);
    ASSERT_TRUE(fresh->activeSelf());
    EXPECT_EQ(freshText->text, "COFFEE POT");
}

TEST_F(HudTest, InfoTextActiveChangesOnlyOnAStateChange) {
    ui->SetInteractableInfoText("Coffee Pot");
    ui->SetInteractableInfoTextActive(false);  // already hidden: the name is kept
    Frame();
    EXPECT_EQ(infoText->text, "COFFEE POT");
    ui->SetInteractableInfoTextActive(true);
    // The repeated call must leave the state as the first one made it.
    ui->SetInteractableInfoTextActive(true);
    EXPECT_TRUE(crosshairFill->activeSelf());
    EXPECT_TRUE(infoText->gameObject().activeSelf());

    ui->ForceDisableInteractText();
    EXPECT_FALSE(crosshairFill->activeSelf());
    EXPECT_FALSE(infoText->gameObject().activeSelf());
    // Forced off even when the fill alone was left on.
    ui->SetCrosshairFill(true);
    ui->ForceDisableInteractText();
    EXPECT_FALSE(crosshairFill->activeSelf());
}

TEST_F(HudTest, TheCrosshairsScreenPositionIsWhereThePlayerAims) {
    EXPECT_EQ(ui->crosshairScreenPosition(), Vector2(W / 2.0f, H / 2.0f));
    crosshair->GetComponent<RectTransform>()->anchoredPosition = {100, -50};
    // The offset is added to the screen's middle: 640 + 100 = 740 and 360 - 50 = 310. A negative y
    // is lower on the screen.
    EXPECT_EQ(ui->crosshairScreenPosition(), Vector2(W / 2.0f + 100, H / 2.0f - 50));
}

TEST_F(HudTest, ButtonHintsFollowWhatIsHeld) {
    // Whether something is held picks the two labels, while the use and colour buttons follow
    // their own flags.
    struct Case {
        const char* what;
        bool held, use, colour;
        const char* zoom;
        const char* interact;
    } cases[] = {
        {"marker", true, true, true, "Drop", "Throw"},
        {"sauce bottle", true, true, false, "Drop", "Throw"},
        {"plain ingredient", true, false, false, "Drop", "Throw"},
        {"empty hands", false, false, false, "Zoom", "Interact"},
    };
    // The rows share one HUD and go from everything on to everything off, so each later row also
    // checks that what the row before showed is hidden again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->SetButtonsHint(c.held, c.use, c.colour);
        EXPECT_EQ(phone->useButton->gameObject().activeSelf(), c.use);
        EXPECT_EQ(phone->changeColor->gameObject().activeSelf(), c.colour);
        EXPECT_EQ(zoomLabel->entry, c.zoom);
        EXPECT_EQ(interactLabel->entry, c.interact);
    }
}

TEST_F(HudTest, PickingUpAndDroppingRelabelsThePhoneButtons) {
    EnterPlay();
    Grabbable("Coffee Pot");
    // The player needs to be pointing at the object before the press, or there would be nothing to
    // pick up.
    Frame(2);
    Mouse(0);
    ASSERT_TRUE(player->hasGrabObj());
    EXPECT_EQ(zoomLabel->entry, "Drop");
    EXPECT_EQ(interactLabel->entry, "Throw");
    // The entry is the key and this is the text that key was turned into, so the new label has
    // really been sent on and not merely chosen.
    EXPECT_EQ(zoomLabel->lastDelivered(), "DROP");
    Mouse(1);
    ASSERT_FALSE(player->hasGrabObj());
    EXPECT_EQ(zoomLabel->entry, "Zoom");
    EXPECT_EQ(interactLabel->entry, "Interact");
}

TEST_F(HudTest, OpeningTheRecipeBookBlocksThePlayerAndFreesTheCursor) {
    EnterPlay();
    ui->OpenCookBook();
    // No frame is run after the call: opening the book must change the panel, the block, the
    // controls and the cursor at once.
    EXPECT_TRUE(book->activeSelf());
    EXPECT_TRUE(ui->isCookBookOpen());
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_FALSE(crosshair->activeSelf());
    EXPECT_FALSE(phone->phoneControlls->activeSelf());
    EXPECT_TRUE(CursorFree());
}

TEST_F(HudTest, EveryBackControlClosesTheRecipeBookWithoutPausing) {
    // The press receives the running fixture as its argument, so the table itself captures
    // nothing.
    struct Case {
        const char* name;
        std::function<void(HudTest&)> press;
    } cases[] = {
        {"Escape", [](HudTest& t) { t.Key(KeyCode::Escape); }},
        {"right mouse button", [](HudTest& t) { t.Mouse(1); }},
        {"gamepad east (the drop button)", [](HudTest& t) { t.Pad(GamepadButton::East); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterPlay();
        // Set to false by hand, so the check below proves that closing the book gives the zoom
        // press back.
        player->SetCanZoomPress(false);
        ui->OpenCookBook();
        Frame();
        c.press(*this);
        EXPECT_FALSE(book->activeSelf());
        // Escape is also the pause key. The press that closes the book must not pause as well, in
        // its own frame or in the release frame after it.
        EXPECT_FALSE(pause->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(player->canZoomPress);
        EXPECT_FALSE(PlayerController::blockGlobal);
        EXPECT_TRUE(crosshair->activeSelf());
        EXPECT_TRUE(phone->phoneControlls->activeSelf());
    }
    ui->CloseCookBook();  // closed already: nothing to undo
    EXPECT_FALSE(PlayerController::blockGlobal);
}

TEST_F(HudTest, ClosingTheBookReleasesAButtonHeldThroughIt) {
    EnterPlay();
    ui->OpenCookBook();
    // The key is never released in this test, so only the closing of the book can make GetButtonE
    // false again.
    InputDevices::InjectKey(KeyCode::E, true);  // the use button
    Frame();
    ASSERT_TRUE(player->GetButtonE());
    Mouse(1);
    EXPECT_FALSE(book->activeSelf());
    EXPECT_FALSE(player->GetButtonE());
}

TEST_F(HudTest, PausingStopsGameTimeAndSoundAndResumingRestoresThem) {
    // The last field is separate because pausing by keyboard frees the cursor, while pausing by
    // gamepad does not.
    struct Case {
        const char* name;
        std::function<void(HudTest&)> pauseKey, resumeKey;
        bool cursorFreeWhilePaused;
    } cases[] = {
        {"Escape, Escape", [](HudTest& t) { t.Key(KeyCode::Escape); }, [](HudTest& t) { t.Key(KeyCode::Escape); }, true},
        {"Escape, right mouse button", [](HudTest& t) { t.Key(KeyCode::Escape); }, [](HudTest& t) { t.Mouse(1); }, true},
        // The gamepad keeps the cursor captured.
        {"start, east", [](HudTest& t) { t.Pad(GamepadButton::Start); }, [](HudTest& t) { t.Pad(GamepadButton::East); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterPlay();
        // Gives the label a key, so the check for an empty one during the pause has something to
        // detect.
        ui->SetInteractableInfoText("Coffee Pot");
        c.pauseKey(*this);
        EXPECT_TRUE(pause->activeSelf());
        EXPECT_EQ(Time::timeScale(), 0);
        // The release frame has already run under the pause, so this reads a stopped frame and not
        // the one in which the key went down. After the resume the same applies the other way
        // round.
        EXPECT_EQ(Time::deltaTime(), 0);
        EXPECT_FLOAT_EQ(Level("sound"), -80);
        EXPECT_TRUE(PlayerController::blockGlobal);
        EXPECT_FALSE(crosshair->activeSelf());
        EXPECT_FALSE(phone->phoneControlls->activeSelf());
        EXPECT_EQ(infoText->GetComponent<LocalizeStringEvent>()->entry, "");
        EXPECT_EQ(CursorFree(), c.cursorFreeWhilePaused);

        c.resumeKey(*this);
        EXPECT_FALSE(pause->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_GT(Time::deltaTime(), 0);
        // Back to 0 decibels from the -80 of the pause.
        EXPECT_FLOAT_EQ(Level("sound"), 0);
        EXPECT_TRUE(PlayerHasTheView());
    }
}

TEST_F(HudTest, TheEndlessRestartButtonIsOfferedOnlyInModesThatRestart) {
    const std::pair<GameModes, bool> cases[] = {
        {GameModes::Story, false}, {GameModes::Endless, true}, {GameModes::Relaxing, true}};
    for (auto [mode, shown] : cases) {
        SCOPED_TRACE(int(mode));
        gm->gameMode = mode;
        EnterPlay();
        // The mode is set before the pause panel is shown, since the panel settles the button's
        // visibility as it opens.
        Key(KeyCode::Escape);
        ASSERT_TRUE(pause->activeSelf());
        EXPECT_EQ(restartBtn->activeSelf(), shown);
        // Leaves the game running again, or the next round's Escape would close the panel instead
        // of opening it.
        ui->ResumeGame();
    }
}

TEST_F(HudTest, ThePauseKeysDoNothingWhileThePlayerIsBlocked) {
    // The block is set by the menu here. The two keys and the loss of focus must all respect it,
    // because pausing would stop the clock behind the menu.
    EnterMainMenu();
    Key(KeyCode::Escape);
    Pad(GamepadButton::Start);
    ui->OnFocusLost();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(mainMenu->activeSelf());
}

TEST_F(HudTest, LosingFocusDuringPlayPausesAsThePauseKeyWould) {
    EnterPlay();
    ui->OnFocusLost();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    ui->OnFocusLost();  // already paused
    EXPECT_TRUE(pause->activeSelf());
    Key(KeyCode::Escape);
    EXPECT_FALSE(pause->activeSelf());

    // An open book already blocks the player, so losing focus must leave it as it is and not put
    // the pause panel over it.
    ui->OpenCookBook();
    ui->OnFocusLost();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(book->activeSelf());
}

TEST_F(HudTest, TheWindowLosingFocusPausesPlay) {
    // Creating a window needs a display server, so the test is skipped on a machine that has
    // neither kind.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    WindowSettings s;
    s.width = 320;
    s.height = 200;
    s.hidden = true;
    Window* window = Window::Create(s);
    ASSERT_NE(window, nullptr);
    Build();  // the controller finds the window at creation, as in the game
    Frame();
    EnterPlay();
    // Gaining focus comes first to show that only the loss pauses. Both are delivered directly,
    // with no need for the desktop to move the focus.
    window->NotifyFocus(true);
    EXPECT_FALSE(pause->activeSelf());
    window->NotifyFocus(false);
    EXPECT_TRUE(pause->activeSelf());
    // The world goes before the window, because the controller in it has found that window and
    // must not outlive it.
    World::Get().Reset();
    Window::Destroy();
}

TEST_F(HudTest, TheSettingsPanelReturnsToWhereItWasOpenedFrom) {
    struct Case {
        bool fromPause;
        std::function<void(HudTest&)> back;
    } cases[] = {
        {true, [](HudTest& t) { t.Key(KeyCode::Escape); }},
        {true, [](HudTest& t) { t.Mouse(1); }},
        {false, [](HudTest& t) { t.Key(KeyCode::Escape); }},
        {false, [](HudTest& t) { t.Mouse(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromPause ? "from the pause panel" : "from the main menu");
        // Repeats by hand what the panels' own buttons would do: hide the panel one comes from,
        // tell the controller which it was, and show the settings.
        if (c.fromPause) {
            EnterPlay();
            Key(KeyCode::Escape);
            pause->SetActive(false);
        } else {
            EnterMainMenu();
            mainMenu->SetActive(false);
        }
        ui->SetCameFromPauseMenu(c.fromPause);
        settings->SetActive(true);
        c.back(*this);
        EXPECT_FALSE(settings->activeSelf());
        EXPECT_EQ(pause->activeSelf(), c.fromPause);  // and not resumed in the same frame
        EXPECT_EQ(mainMenu->activeSelf(), !c.fromPause);
        // Coming back to the pause panel leaves the clock stopped, while the main menu never
        // stopped it.
        EXPECT_EQ(Time::timeScale(), c.fromPause ? 0 : 1);
        // A second press has to resume the game as usual. It also returns the clock to 1 before
        // the next case.
        if (c.fromPause) {
            Key(KeyCode::Escape);
            EXPECT_FALSE(pause->activeSelf());
            EXPECT_EQ(Time::timeScale(), 1);
        }
    }
}

TEST_F(HudTest, MenuKeysWaitForTheScreenSequencesButTheRightButtonStillClosesTheBook) {
    // The base scene has no fade screen. The sequences need one, so it is given to the controller
    // before the menu and the end screens are created.
    ui->fadeScreen = Element("Fade", W / 2.0f, H / 2.0f, W, H)->AddComponent<CanvasGroup>();
    ui->fadeScreenTextNormal = Element("FadeText", W / 2.0f, H / 2.0f, W, 40)->AddComponent<TextMeshUI>();
    auto* menu = World::Get().CreateObject("MainMenu")->AddComponent<MainMenu>();
    auto* screens = World::Get().CreateObject("EndScreens")->AddComponent<EndScreens>();
    // Runs the menu's opening to its end; the next line stops the test if it has not finished by
    // then.
    Frame(40);
    ASSERT_TRUE(menu->menuOpen());

    struct Case {
        const char* name;
        std::function<void()> start;
    } cases[] = {
        {"day screen", [&] { menu->StartTheGame(); }},
        {"death screen", [&] { screens->YouDiedRestart(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        Frame();
        ASSERT_TRUE(MainMenu::ScreenSequenceRunning());
        PlayerController::blockGlobal = false;  // even between the sequence's own blocks
        // All three ways into the pause are tried while the sequence is running, with the block
        // lifted, so only the sequence itself can hold them back.
        Key(KeyCode::Escape);
        Pad(GamepadButton::Start);
        ui->OnFocusLost();
        EXPECT_FALSE(pause->activeSelf());

        ui->OpenCookBook();
        // During a sequence Escape does nothing to the book, while the right mouse button still
        // closes it, so the player is not stuck in it.
        Key(KeyCode::Escape);
        EXPECT_TRUE(book->activeSelf());
        Mouse(1);
        EXPECT_FALSE(book->activeSelf());

        // Waits for the sequence to end by itself, but for at most 60 * 30 = 1800 frames, so one
        // that never ends fails the next line and does not hang the run.
        for (int i = 0; i < 60 * 30 && MainMenu::ScreenSequenceRunning(); ++i) Frame();
        ASSERT_FALSE(MainMenu::ScreenSequenceRunning());
        // With the sequence over the same key pauses again, which shows that the earlier silence
        // came from the sequence and not from a broken setup.
        Key(KeyCode::Escape);
        EXPECT_TRUE(pause->activeSelf());
        ui->ResumeGame();
    }
}
