/*
 * Menu control by gamepad, keyboard and mouse is checked here, from switching between devices to
 * moving the selection, clicking and adjusting settings. Input is injected into a scene with a
 * small menu, and the results are read from the buttons' navigation modes, the selected object,
 * the stored preference and the log of sounds. A device switch in the menu raises
 * refreshUIButtons, on which the button helpers set their button's navigation mode again. Helper
 * fields are therefore set before the switch that should apply them. The settings fixture at the
 * end reuses the same menu with a slider and a value row.
 */
#include <cmath>

#include "HudScene.h"
#include "engine/ui/Slider.h"
#include "game/core/InputSystem.h"
#include "game/ui/SettingsBar.h"

namespace {
// The main menu with three buttons in a column, the first of them the menu's main control.
class MenuNavigationTest : public HudScene {
protected:
    Button* story = nullptr;
    Button* endless = nullptr;
    Button* quit = nullptr;
    int refreshes = 0;

    void SetUp() override {
        HudScene::SetUp();
        AddMenu();
        Frame();
    }
    // Kept apart from SetUp so that the settings fixture can build the same menu and then hide it
    // before any frame has run. The refresh listener counts switches only: opening the menu raises
    // none, which is why the first gamepad press is expected to bring the count to exactly 1.
    void AddMenu() {
        story = MenuButton("Story", W / 2.0f, 500, mainMenu);
        story->GetComponent<ButtonHelper>()->mainButton = true;
        endless = MenuButton("Endless", W / 2.0f, 400, mainMenu);
        quit = MenuButton("Quit", W / 2.0f, 300, mainMenu);
        ui->refreshUIButtons.AddListener([this] { ++refreshes; });
        EnterMainMenu();
    }
    SceneObject* selected() const { return events->currentSelectedGameObject(); }
    // Any gamepad control that means nothing in the menu.
    void TouchGamepad() { Pad(GamepadButton::West); }
    // The corner lies away from the centred button column, so the click signals a change of device
    // without pressing a control.
    void ClickNowhere() {
        InputDevices::InjectMousePosition({5, 5});
        Mouse(0);
    }
};

bool CursorCaptured() { return !Cursor::visible() && Cursor::lockState() == CursorLockMode::Locked; }
bool CursorFree() { return Cursor::visible() && Cursor::lockState() == CursorLockMode::None; }
}  // namespace

TEST_F(MenuNavigationTest, AGamepadTouchInTheMenuSwitchesToGamepadAndAMouseClickSwitchesBack) {
    ASSERT_FALSE(ui->gamepadMode);
    EXPECT_EQ(story->navigation.mode, NavigationMode::None);
    EXPECT_EQ(selected(), nullptr);
    // Empties the log so that the sound and message checks below see only what the switch itself
    // causes.
    log.clear();

    TouchGamepad();
    EXPECT_TRUE(ui->gamepadMode);
    // The default of -1 tells a preference that was never written from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("gamepadMode", -1), 1);
    EXPECT_TRUE(CursorCaptured());
    EXPECT_TRUE(gamepadHint->activeSelf());
    EXPECT_FALSE(keyboardHint->activeSelf());
    EXPECT_TRUE(Logged("RefreshGamepad"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(selected(), &story->gameObject());
    EXPECT_EQ(Count("UiButtonPlay"), 1);  // the selection's sound
    for (Button* b : {story, endless, quit}) EXPECT_EQ(b->navigation.mode, NavigationMode::Automatic);

    ClickNowhere();
    EXPECT_FALSE(ui->gamepadMode);
    EXPECT_EQ(PlayerPrefs::GetInt("gamepadMode", -1), 0);
    EXPECT_TRUE(CursorFree());
    EXPECT_FALSE(gamepadHint->activeSelf());
    EXPECT_TRUE(keyboardHint->activeSelf());
    EXPECT_EQ(refreshes, 2);
    for (Button* b : {story, endless, quit}) EXPECT_EQ(b->navigation.mode, NavigationMode::None);
}

TEST_F(MenuNavigationTest, EachDeviceSwitchSelectsTheMainButtonOfTheVisibleMenuAgain) {
    TouchGamepad();
    // Moves off the main button first. Without this step the selection would be on Story anyway
    // and the last check would prove nothing.
    Pad(GamepadButton::DpadDown);
    ASSERT_EQ(selected(), &endless->gameObject());
    ClickNowhere();
    TouchGamepad();
    EXPECT_EQ(selected(), &story->gameObject());
}

TEST_F(MenuNavigationTest, AKeyDuringPlayInGamepadModeSwitchesOnlyTheHints) {
    // The preference has to be stored before Build, because the new scene takes its starting mode
    // from it.
    PlayerPrefs::SetInt("gamepadMode", 1);
    Build();
    Frame();
    ASSERT_TRUE(ui->gamepadMode);
    EXPECT_TRUE(CursorCaptured());  // from the start, menu or not
    EXPECT_TRUE(gamepadHint->activeSelf());
    EnterPlay();
    // Build made a new scene, so the listener from AddMenu no longer counts here. It is added
    // after play has begun, which leaves only the key press below to raise it.
    ui->refreshUIButtons.AddListener([this] { ++refreshes; });

    // During play the key changes the mode flag and the hints. The cursor stays captured, the
    // stored preference stays 1 and no refresh is raised, unlike the same switch made in the menu.
    Key(KeyCode::Q);
    EXPECT_FALSE(ui->gamepadMode);
    EXPECT_FALSE(gamepadHint->activeSelf());
    EXPECT_TRUE(keyboardHint->activeSelf());
    EXPECT_TRUE(CursorCaptured());
    EXPECT_EQ(PlayerPrefs::GetInt("gamepadMode", -1), 1);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(MenuNavigationTest, MouseMovementAloneIsNotKeyboardInput) {
    TouchGamepad();
    // Both relative motion and a new position are injected, since either could be taken for use of
    // the mouse. Only a click or a key should leave gamepad mode.
    InputDevices::InjectMouseMotion({40, 10});
    InputDevices::InjectMousePosition({300, 300});
    Frame();
    EXPECT_TRUE(ui->gamepadMode);
}

TEST_F(MenuNavigationTest, TheDpadMovesTheSelectionWithASoundEachStep) {
    TouchGamepad();
    // Taking up the gamepad has already played one sound for selecting Story, so the steps are
    // counted from here.
    int sounds = Count("UiButtonPlay");
    Pad(GamepadButton::DpadDown);
    EXPECT_EQ(selected(), &endless->gameObject());
    Pad(GamepadButton::DpadDown);
    EXPECT_EQ(selected(), &quit->gameObject());
    EXPECT_EQ(Count("UiButtonPlay"), sounds + 2);
    Pad(GamepadButton::DpadDown);  // nothing below
    EXPECT_EQ(selected(), &quit->gameObject());
    EXPECT_EQ(Count("UiButtonPlay"), sounds + 2);

    // The selection is still on Quit after the press that found nothing below, so south must click
    // that button once.
    int clicks = 0;
    quit->onClick.AddListener([&] { ++clicks; });
    Pad(GamepadButton::South);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuNavigationTest, ExplicitNeighboursReplaceAutomaticNavigation) {
    // Setting any neighbour puts this button in explicit mode at the next refresh, while Endless,
    // which has none, stays automatic. Up is also sent to Story because automatic navigation from
    // Quit at 300 would stop at Endless at 400. Landing on Story at 500 shows that the explicit
    // link was followed.
    auto* helper = quit->GetComponent<ButtonHelper>();
    helper->down = story;  // wraps to the top
    helper->up = story;
    TouchGamepad();
    EXPECT_EQ(quit->navigation.mode, NavigationMode::Explicit);
    EXPECT_EQ(endless->navigation.mode, NavigationMode::Automatic);
    // The selection is put back on Quit before each direction, as the previous move left it on
    // Story.
    events->SetSelectedGameObject(&quit->gameObject());
    Pad(GamepadButton::DpadUp);
    EXPECT_EQ(selected(), &story->gameObject());
    events->SetSelectedGameObject(&quit->gameObject());
    Pad(GamepadButton::DpadDown);
    EXPECT_EQ(selected(), &story->gameObject());
    events->SetSelectedGameObject(&quit->gameObject());
    Pad(GamepadButton::DpadLeft);  // no left neighbour
    EXPECT_EQ(selected(), &quit->gameObject());
}

TEST_F(MenuNavigationTest, SkipNavigationLeavesTheControlAlone) {
    SceneObject* o = Element("Link", W / 2.0f, 200, 200, 40, mainMenu);
    // The object stays inactive until the helper's fields are set. Otherwise the helper would be
    // enabled with its defaults and could overwrite the Vertical mode before skipNavigation took
    // effect.
    o->SetActive(false);
    o->AddComponent<UIImage>();
    auto* link = o->AddComponent<Button>();
    link->navigation.mode = NavigationMode::Vertical;
    auto* helper = o->AddComponent<ButtonHelper>();
    helper->skipNavigation = true;
    helper->skipHover = true;
    o->SetActive(true);
    Frame();
    // Goes through both switches, to gamepad and back, so each of them has a chance to overwrite
    // the mode. Quit ending at None shows that the refresh did reach the other controls.
    TouchGamepad();
    ClickNowhere();
    EXPECT_EQ(link->navigation.mode, NavigationMode::Vertical);
    EXPECT_EQ(quit->navigation.mode, NavigationMode::None);

    // Still navigable, a press selects it; with the mouse that makes no sound.
    const int sounds = Count("UiButtonPlay");
    // With skipHover set, moving onto the link is silent, so an extra UiButtonPlay could only come
    // from the selection. The single press sound also shows that the earlier corner click hit no
    // button.
    InputDevices::InjectMousePosition({W / 2.0f, 200});
    Mouse(0);
    EXPECT_EQ(selected(), o);
    EXPECT_EQ(Count("UiButtonPlay"), sounds);
    EXPECT_EQ(Count("UiButtonPress"), 1);
}

TEST_F(MenuNavigationTest, AControlOfAHiddenPanelNoLongerFollowsDeviceSwitches) {
    endless->gameObject().SetActive(false);
    TouchGamepad();
    EXPECT_EQ(endless->navigation.mode, NavigationMode::None);
    EXPECT_EQ(story->navigation.mode, NavigationMode::Automatic);
    // No frame runs between showing the button and the check, so the helper has to catch up as it
    // is enabled and not in a later update.
    endless->gameObject().SetActive(true);  // catches up when shown
    EXPECT_EQ(endless->navigation.mode, NavigationMode::Automatic);
}

TEST_F(MenuNavigationTest, AControlEnabledBeforeTheControllerCatchesUpBeforeItsFirstFrame) {
    // Empties the world so that the button and its helper are enabled while no controller exists.
    // The helper then has nothing to read the mode from or to listen to until the controller is
    // added below.
    World::Get().Reset();
    ASSERT_EQ(UIController::instance, nullptr);
    PlayerPrefs::SetInt("gamepadMode", 1);
    SceneObject* o = World::Get().CreateObject("Early");
    o->AddComponent<RectTransform>();
    auto* early = o->AddComponent<Button>();
    o->AddComponent<ButtonHelper>();
    auto* late = World::Get().CreateObject("UIController")->AddComponent<UIController>();
    Frame();
    EXPECT_EQ(early->navigation.mode, NavigationMode::Automatic);
    // Changes the flag by hand and raises the event directly. The button following it shows that
    // the helper also subscribed to the late controller, beyond reading its mode once.
    late->gamepadMode = false;
    late->refreshUIButtons.Invoke();
    EXPECT_EQ(early->navigation.mode, NavigationMode::None);
}

TEST_F(MenuNavigationTest, PointerHoverAndPressPlayTheInterfaceSounds) {
    // Quit skips the hover sound but keeps the press sound, which the second half checks by
    // leaving the play count at 1 and raising the press count to 2.
    quit->GetComponent<ButtonHelper>()->skipHover = true;
    int clicks = 0;
    story->onClick.AddListener([&] { ++clicks; });
    InputDevices::InjectMousePosition({W / 2.0f, 500});
    Frame();
    EXPECT_EQ(Count("UiButtonPlay"), 1);
    EXPECT_EQ(Count("UiButtonPress"), 0);
    Mouse(0);
    EXPECT_EQ(Count("UiButtonPress"), 1);
    EXPECT_EQ(Count("UiButtonPlay"), 1);  // a press selects nothing with the mouse
    EXPECT_EQ(clicks, 1);

    InputDevices::InjectMousePosition({W / 2.0f, 300});
    Frame();
    EXPECT_EQ(Count("UiButtonPlay"), 1);
    Mouse(0);
    EXPECT_EQ(Count("UiButtonPress"), 2);
}

TEST_F(MenuNavigationTest, BackKeysClickOnlyTheBackButtonOfTheVisiblePanel) {
    SceneObject* panelA = Element("PanelA", W / 2.0f, H / 2.0f, W, H, mainMenu);
    SceneObject* panelB = Element("PanelB", W / 2.0f, H / 2.0f, W, H, mainMenu);
    Button* backA = MenuButton("BackA", 100, 100, panelA);
    Button* backB = MenuButton("BackB", 100, 100, panelB);
    // Both buttons answer the back keys and sit at the same place, so only the visibility of their
    // panels decides which one is clicked. Story counts its clicks as well, to show that a back
    // key does not press the menu's main button.
    backA->GetComponent<ButtonHelper>()->escapeControll = true;
    backB->GetComponent<ButtonHelper>()->escapeControll = true;
    panelB->SetActive(false);
    int a = 0, b = 0, others = 0;
    backA->onClick.AddListener([&] { ++a; });
    backB->onClick.AddListener([&] { ++b; });
    story->onClick.AddListener([&] { ++others; });
    Frame();

    Key(KeyCode::Escape);
    EXPECT_EQ(a, 1);
    Pad(GamepadButton::East);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(others, 0);
    // Swapping the panels must hand the back key over: the count for A stays at 2 and B gets its
    // first click.
    panelA->SetActive(false);
    panelB->SetActive(true);
    Key(KeyCode::Escape);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(MenuNavigationTest, ForceButtonClickRaisesTheClick) {
    int clicks = 0;
    endless->onClick.AddListener([&] { ++clicks; });
    // No input is injected and no frame runs, so the click has to be raised within the call
    // itself.
    endless->GetComponent<ButtonHelper>()->ForceButtonClick();
    EXPECT_EQ(clicks, 1);
}

namespace {
// The settings panel with a slider and a value row that both take the gamepad.
class SettingsNavigationTest : public MenuNavigationTest {
protected:
    Slider* slider = nullptr;
    SettingsBar* row = nullptr;
    TextMeshUI* rowText = nullptr;
    InputSystem* input = nullptr;

    void SetUp() override {
        // Calls the base scene's SetUp and not the menu fixture's, which would run a frame with
        // the main menu showing. Here the settings panel replaces it before the first frame, so
        // the slider becomes the main button of the visible menu.
        HudScene::SetUp();
        AddMenu();
        input = World::Get().CreateObject("InputSystem")->AddComponent<InputSystem>();
        mainMenu->SetActive(false);
        settings->SetActive(true);

        SceneObject* s = Element("Sensitivity", W / 2.0f, 500, 300, 30, settings);
        s->AddComponent<UIImage>();
        slider = s->AddComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 3;
        // Starting at 1 in a range of 0 to 3 leaves room on both sides. At 0.6 on the stick a
        // frame adds about 0.02, so the end of the range cannot cut a measurement short.
        slider->SetValueWithoutNotify(1);
        s->AddComponent<ButtonHelper>()->mainButton = true;

        SceneObject* r = Element("Quality", W / 2.0f, 400, 300, 30, settings);
        r->AddComponent<UIImage>();
        auto* rowButton = r->AddComponent<Button>();
        row = r->AddComponent<SettingsBar>();
        row->settingsValuesGroup = {"Low", "Medium", "High"};
        row->currentSettingsGroupID = 1;
        rowText = Element("QualityValue", W / 2.0f, 400, 100, 30, settings)->AddComponent<TextMeshUI>();
        row->valueText = rowText;
        auto* helper = r->AddComponent<ButtonHelper>();
        helper->leftRightButton = true;
        helper->up = slider;  // left and right stay free for the row
        helper->down = slider;
        // The target is named by strings for its component and method, so renaming SettingsBar,
        // ClickPrevious or ClickNext has to be carried over to these two entries.
        helper->leftButton.persistent.push_back({Ref<Object>(r), "SettingsBar", "ClickPrevious", {}, false});
        helper->rightButton.persistent.push_back({Ref<Object>(r), "SettingsBar", "ClickNext", {}, false});
        (void)rowButton;
        Frame();
    }
    // The injected position holds until the next call, so one push moves the slider over many
    // frames.
    void Stick(float x, float y) {
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightX, x);
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightY, y);
    }
};
}  // namespace

TEST_F(SettingsNavigationTest, TheRightStickMovesTheSelectedSliderByItsValueOverThirtyEachFrame) {
    TouchGamepad();
    ASSERT_EQ(selected(), &slider->gameObject());
    Stick(0.6f, 0);
    // One frame passes before measuring, so that the stick value has reached the input system. The
    // expected step uses the value read there and not the injected 0.6, as the two need not be
    // equal.
    Frame();
    float before = slider->value();
    Frame();
    EXPECT_GT(input->rightStick.x, 0.5f);
    EXPECT_NEAR(slider->value() - before, input->rightStick.x / 30, 1e-5f);
    before = slider->value();
    Frame(10);
    EXPECT_NEAR(slider->value() - before, 10 * input->rightStick.x / 30, 1e-4f);

    // The second case adds a slight sideways drift of 0.015 to an upward push, and that must not
    // creep into the slider.
    const std::pair<const char*, Vector2> still[] = {{"at rest", {0, 0}}, {"pushed only up", {0.015f, 0.8f}}};
    for (auto& [what, v] : still) {
        SCOPED_TRACE(what);
        Stick(v.x, v.y);
        Frame();
        before = slider->value();
        Frame(5);
        EXPECT_FLOAT_EQ(slider->value(), before);
    }

    Stick(0.6f, 0);
    events->SetSelectedGameObject(&row->gameObject());
    Frame();
    before = slider->value();
    Frame(5);
    EXPECT_FLOAT_EQ(slider->value(), before);  // not selected
}

TEST_F(SettingsNavigationTest, TheDpadSidewaysStepsTheSelectedRow) {
    TouchGamepad();
    events->SetSelectedGameObject(&row->gameObject());
    // The row starts at index 1 of three values. Right goes to 2, right again wraps to 0, and left
    // from 0 wraps back to 2. The selection stays put because the helper was given no left or
    // right neighbour.
    Pad(GamepadButton::DpadRight);
    EXPECT_EQ(row->currentSettingsGroupID, 2);
    EXPECT_EQ(rowText->text, "High");
    Pad(GamepadButton::DpadRight);
    EXPECT_EQ(row->currentSettingsGroupID, 0);
    Pad(GamepadButton::DpadLeft);
    EXPECT_EQ(row->currentSettingsGroupID, 2);
    EXPECT_EQ(selected(), &row->gameObject());

    events->SetSelectedGameObject(&slider->gameObject());
    Pad(GamepadButton::DpadLeft);
    EXPECT_EQ(row->currentSettingsGroupID, 2);  // only while selected
}
