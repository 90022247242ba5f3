/*
 * Injected touches drive an on-screen joystick, and the checks read the result from the input
 * axes, from the knob's position and from whether the touch controls are visible. The fixture
 * builds a 200 by 200 stick area around (200, 200) with a knob inside it, then enters play. Each
 * touch is followed by a frame before its effect is read, and one finger id is kept from press to
 * release.
 */
#include "HudScene.h"
#include "engine/input/OnScreenJoystick.h"
#include "game/ui/OnScreenJoystickInput.h"

namespace {
class JoystickInputTest : public HudScene {
protected:
    OnScreenJoystick* stick = nullptr;
    RectTransform* knob = nullptr;
    void SetUp() override {
        HudScene::SetUp();
        SceneObject* area = Element("JoystickArea", 200, 200, 200, 200, phone->phoneControlls.get());
        area->AddComponent<UIImage>();
        stick = area->AddComponent<OnScreenJoystick>();
        knob = Element("Knob", 200, 200, 60, 60, area)->GetComponent<RectTransform>();
        area->AddComponent<OnScreenJoystickInput>()->knob = knob;
        EnterPlay();
        Frame();
    }
};
}  // namespace

TEST_F(JoystickInputTest, AFingerDraggedOnTheStickWalksAndLettingGoStops) {
    InputDevices::InjectTouch(3, TouchPhase::Began, {200, 200});
    Frame();
    EXPECT_TRUE(stick->held());
    // The drag ends 50 right of and 20 below the centre. Half the area's width, 100, is the full
    // range, so the axes read 50 / 100 = 0.5 and -20 / 100 = -0.2.
    for (float x : {215.0f, 230.0f, 250.0f}) {
        InputDevices::InjectTouch(3, TouchPhase::Moved, {x, 180});
        Frame();
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.2f);
    // The knob sits under the finger.
    Vector2 under = knob->screenMatrix() * knob->rect().center();
    EXPECT_NEAR(under.x, 250, 0.5f);
    EXPECT_NEAR(under.y, 180, 0.5f);
    InputDevices::InjectTouch(3, TouchPhase::Moved, {600, 180});  // beyond the range
    Frame();
    // This pull is 400 sideways and 20 down. Limiting it by length would leave about 0.999 on the
    // horizontal axis, so bounds are checked and not exactly 1.
    EXPECT_LE(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_GT(Input::GetAxis("Horizontal"), 0.95f);

    InputDevices::InjectTouch(3, TouchPhase::Ended, {600, 180});
    Frame();
    EXPECT_FALSE(stick->held());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(knob->anchoredPosition, Vector2(0, 0)) << "the knob springs back";
}

TEST_F(JoystickInputTest, TheOnScreenControlsShowWhileTouchIsUsedAndHideForKeysMouseOrPad) {
    auto* group = phone->phoneControlls->AddComponent<CanvasGroup>();
    ui->touchControls = group;
    // Hidden by hand first, so that the alpha of 1 below can only come from the touch.
    ui->ShowTouchControls(false);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    InputDevices::InjectTouch(2, TouchPhase::Began, {900, 500});
    Frame();
    EXPECT_FLOAT_EQ(group->alpha, 1);
    InputDevices::InjectTouch(2, TouchPhase::Ended, {900, 500});
    Frame();
    EXPECT_FLOAT_EQ(group->alpha, 1) << "lifting the finger keeps them";
    InputDevices::InjectKey(KeyCode::W, true);
    Frame();
    InputDevices::InjectKey(KeyCode::W, false);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    InputDevices::InjectTouch(2, TouchPhase::Began, {900, 500});
    Frame();
    InputDevices::InjectTouch(2, TouchPhase::Ended, {900, 500});
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(JoystickInputTest, ATouchElsewhereLeavesTheStickAlone) {
    InputDevices::InjectTouch(1, TouchPhase::Began, {900, 500});
    Frame();
    // A 60 pixel move would read 0.6 if the stick took up this finger.
    InputDevices::InjectTouch(1, TouchPhase::Moved, {960, 500});
    Frame();
    EXPECT_FALSE(stick->held());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
}
