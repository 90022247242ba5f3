/*
 * Loads a HUD scene from JSON text and checks that the references, flags and bindings it names end
 * up in live components. The fixture adds a 1280x720 interface, opens the text through
 * OpenSceneText, takes the controller from UIController::instance and runs one frame before a test
 * body starts. One test only reads what the load produced; the other drives a slider, a helper's
 * button list, a gamepad and the Escape key, and looks at the effects. References in the JSON
 * start at a root object, while the fixture's Find starts below the canvas, so
 * "Canvas/Settings/Volume" there is "Settings/Volume" here.
 */
#include <gtest/gtest.h>

#include "engine/data/SceneBuilder.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIInputFeeder.h"
#include "engine/ui/UISystem.h"
#include "game/core/PlayerController.h"
#include "game/ui/ButtonHelper.h"
#include "game/ui/OnScreenJoystickInput.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/ResolutionBar.h"
#include "game/ui/UIController.h"
#include "tests/support/GameScope.h"
#include "tests/support/SceneText.h"

namespace {

// The interface as a designer writes it: every reference, flag and binding by name.
constexpr const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Crosshair", "components": [{"type": "RectTransform", "anchoredPosition": [40, -20], "sizeDelta": [8, 8]}]},
    {"name": "CrosshairFill", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Info", "active": false, "components": [{"type": "RectTransform"}, {"type": "TextMeshUI"},
        {"type": "LocalizeStringEvent"}, {"type": "LocalizeString"}]},
    {"name": "Pause", "active": false,
     "components": [{"type": "RectTransform"},
                    {"type": "PauseMenu", "restartEndlessModeBtn": {"ref": "Canvas/Pause/Restart"}}],
     "children": [{"name": "Restart", "components": [{"type": "RectTransform"}]}]},
    {"name": "Settings", "active": false, "components": [{"type": "RectTransform"}], "children": [
      {"name": "Volume", "components": [{"type": "RectTransform"},
          {"type": "Slider", "minValue": 0.0001, "maxValue": 1,
           "onValueChanged": [{"target": {"ref": "UI"}, "component": "UIController", "method": "SetVolume"}]},
          {"type": "ButtonHelper", "mainButton": true,
           "down": {"ref": "Canvas/Settings/Resolution", "component": "Button"}}]},
      {"name": "Resolution", "components": [{"type": "RectTransform"}, {"type": "Button"}, {"type": "Dropdown"},
          {"type": "ResolutionBar", "dropDownObj": {"ref": "Canvas/Settings/Resolution", "component": "Dropdown"},
           "valueText": {"ref": "Canvas/Settings/Resolution/Value", "component": "TextMeshUI"}},
          {"type": "ButtonHelper", "leftRightButton": true, "sliderSensitivty": 15,
           "up": {"ref": "Canvas/Settings/Volume", "component": "Slider"},
           "leftButton": [{"target": {"ref": "Canvas/Settings/Resolution"}, "component": "ResolutionBar",
                           "method": "SetRes", "arg": false}],
           "rightButton": [{"target": {"ref": "Canvas/Settings/Resolution"}, "component": "ResolutionBar",
                            "method": "SetRes", "arg": true}]}],
       "children": [{"name": "Value", "components": [{"type": "RectTransform"}, {"type": "TextMeshUI"}]}]},
      {"name": "HeadBob", "components": [{"type": "RectTransform"},
          {"type": "Toggle", "onValueChanged": [{"target": {"ref": "UI"}, "component": "UIController", "method": "SetHeadBob"}]}]},
      {"name": "Back", "components": [{"type": "RectTransform"},
          {"type": "Button", "onClick": [{"target": {"ref": "UI"}, "component": "UIController", "method": "CloseSettings"}]},
          {"type": "ButtonHelper", "escapeControll": true, "skipHover": true, "skipNavigation": true}]}]},
    {"name": "Joystick", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
        {"type": "OnScreenJoystick", "movementRange": 50}, {"type": "OnScreenJoystickInput"}]},
    {"name": "MainMenu", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "GamepadHint"},
    {"name": "KeyboardHint"}]},
  {"name": "UI", "components": [{"type": "UIController",
      "interactableInfoText": {"ref": "Canvas/Info", "component": "TextMeshUI"},
      "crosshair": {"ref": "Canvas/Crosshair"},
      "crosshairFill": {"ref": "Canvas/CrosshairFill"},
      "pauseMenu": {"ref": "Canvas/Pause"},
      "settingsScreen": {"ref": "Canvas/Settings"},
      "mainMenuScreen": {"ref": "Canvas/MainMenu"},
      "musicSlider": {"ref": "Canvas/Settings/Volume", "component": "Slider"},
      "headBob": {"ref": "Canvas/Settings/HeadBob", "component": "Toggle"},
      "cursorTexture": "Splat",
      "gamepadStuff": [{"ref": "Canvas/GamepadHint"}],
      "keyboardStuff": [{"ref": "Canvas/KeyboardHint"}],
      "refreshUIButtons": [{"target": {"ref": "Canvas/Crosshair"}, "component": "GameObject", "method": "SetActive", "arg": false}]}]}
]})";

// Both tests get their own fixture object and so their own loaded scene; what one switches on or
// stores in a component does not reach the other.
class HudContent : public ::testing::Test {
protected:
    // Borrowed from the loaded scene, which owns it. It is null until SetUp has opened the scene.
    UIController* ui = nullptr;

    // A menu is open: the player is held.
    GameScope scope{0, true};

    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so the tests may
    // use ui without checking it.
    void SetUp() override {
        scope.AddInterface(1280, 720);
        ASSERT_TRUE(OpenSceneText("hud.json", kScene, "HUD test"));
        ui = UIController::instance;
        ASSERT_NE(ui, nullptr);
        Frame();
    }
    static void Frame(int n = 1) { EngineScope::InterfaceFrames(n); }
    // Takes a path relative to the canvas and also reaches switched-off objects such as Info and
    // Settings. It gives null when there is no canvas; the callers use the result unchecked, so a
    // path must match the scene text exactly.
    static SceneObject* Find(const char* path) {
        Canvas* root = FindObjectOfType<Canvas>();
        return root ? root->gameObject().Find(path) : nullptr;
    }
};
}  // namespace

TEST_F(HudContent, EveryReferenceAndFlagComesFromTheScene) {
    EXPECT_EQ(ui->crosshair->name, "Crosshair");
    // The scene puts the crosshair at offset (40, -20) from the middle of the screen: 1280 / 2 +
    // 40 = 680 and 720 / 2 - 20 = 340, with y pointing up.
    EXPECT_EQ(ui->crosshairScreenPosition(), Vector2(680, 340));
    // Compares addresses, so the reference must lead to this very component and not merely to one
    // with equal content.
    EXPECT_EQ(ui->interactableInfoText.get(), Find("Info")->GetComponent<TextMeshUI>());
    EXPECT_TRUE(Cursor::hasCustomImage());
    // The cast brings both sides to the PlayerHud base, whose address may differ from that of the
    // whole controller.
    EXPECT_EQ(PlayerHud::current, static_cast<PlayerHud*>(ui));

    auto* pauseMenu = Find("Pause")->GetComponent<PauseMenu>();
    EXPECT_EQ(pauseMenu->restartEndlessModeBtn.get(), Find("Pause/Restart"));

    SceneObject* res = Find("Settings/Resolution");
    auto* bar = res->GetComponent<ResolutionBar>();
    // The bar refers to a component on its own object by full path, so the reference has to
    // resolve while that object is itself being loaded.
    EXPECT_EQ(bar->dropDownObj.get(), res->GetComponent<Dropdown>());
    auto* helper = res->GetComponent<ButtonHelper>();
    EXPECT_TRUE(helper->leftRightButton);
    EXPECT_FLOAT_EQ(helper->sliderSensitivty, 15);
    // The scene names the component as well as the object, so the field holds the Slider and not
    // the SceneObject or its ButtonHelper.
    EXPECT_EQ(helper->up.get(), Find("Settings/Volume")->GetComponent<Slider>());
    // The Volume helper leaves this field out of the scene text, so 30 is the component's default,
    // against the 15 written for Resolution.
    EXPECT_FLOAT_EQ(Find("Settings/Volume")->GetComponent<ButtonHelper>()->sliderSensitivty, 30);

    auto* joystick = Find("Joystick")->GetComponent<OnScreenJoystickInput>();
    // The scene text gives OnScreenJoystickInput no joystick reference; the component has to end
    // up with the OnScreenJoystick on its own object.
    EXPECT_EQ(joystick->joystick.get(), Find("Joystick")->GetComponent<OnScreenJoystick>());
}

TEST_F(HudContent, BindingsWrittenInTheSceneReachTheirOperations) {
    // Settings is loaded switched off. It is shown and given a frame before its controls are used,
    // so that they are live when their values and lists are read.
    ui->settingsScreen->SetActive(true);
    Frame();
    Find("Settings/Volume")->GetComponent<Slider>()->SetValue(0.5f);
    // The slider knows nothing of preferences; the value gets there through its onValueChanged
    // binding to SetVolume on the UI object. The fallback of -1 lies outside the slider's range of
    // 0.0001 to 1, so a preference that was not written cannot pass.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volumePref", -1), 0.5f);

    auto* bar = Find("Settings/Resolution")->GetComponent<ResolutionBar>();
    ASSERT_EQ(bar->settingsValuesGroup.size(), 1u);  // the headless display has one size
    EXPECT_EQ(Find("Settings/Resolution/Value")->GetComponent<TextMeshUI>()->text, Screen::currentResolution().ToString());
    auto* helper = Find("Settings/Resolution")->GetComponent<ButtonHelper>();
    // The size is asserted before element 0 is read, since indexing an empty list would be
    // undefined.
    ASSERT_EQ(helper->leftButton.persistent.size(), 1u);
    EXPECT_EQ(helper->leftButton.persistent[0].method, "SetRes");
    // Both lists call SetRes and differ only in the argument, false for left and true for right,
    // so the argument must survive loading with its type and value.
    EXPECT_EQ(helper->rightButton.persistent[0].arg, MethodArg(true));
    // The label already shows the current resolution. Emptying it first means the text found below
    // can only have been written by the SetRes call.
    bar->valueText->SetText("");
    helper->leftButton.Invoke();  // wraps onto the one entry
    // With a single entry, index 0 is the only valid result: a step to the left from 0 has to come
    // back to 0 and not go to -1.
    EXPECT_EQ(bar->dropDownObj->value(), 0);
    EXPECT_EQ(bar->valueText->text, Screen::currentResolution().ToString());

    // The designer-bound listener of the device switch runs with the code's own.
    int pad = InputDevices::InjectGamepadAdded();
    // The button goes to the id returned when the device was added, so the device has to be
    // injected first. The press is what makes the gamepad the device in use by the next frame.
    InputDevices::InjectGamepadButton(pad, GamepadButton::West, true);
    Frame();
    EXPECT_TRUE(ui->gamepadMode);
    // The scene binds refreshUIButtons to SetActive(false) on the crosshair, which makes the
    // binding's effect visible. The two hints below come from the gamepadStuff and keyboardStuff
    // lists, so the checks together cover the bound listener and the controller's own switching.
    EXPECT_FALSE(ui->crosshair->activeSelf());
    EXPECT_TRUE(Find("GamepadHint")->activeSelf());
    EXPECT_FALSE(Find("KeyboardHint")->activeSelf());

    // Only the press is injected, so the panel has to close in the frame in which the key goes
    // down. The gamepad was the last device used, and the keyboard must still be heard.
    InputDevices::InjectKey(KeyCode::Escape, true);
    Frame();
    EXPECT_FALSE(ui->settingsScreen->activeSelf());
}
