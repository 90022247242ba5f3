/*
 * Follows raw device events on their way to the interface. Events are injected into InputDevices,
 * Read() applies them and lets UIInputFeeder fill a UIInput, and the tests either inspect that
 * value or hand it to Step() to see a button react.
 */
#include "UITestFixture.h"

#include "engine/input/InputDevices.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIInputFeeder.h"

namespace {
class InputFeederTest : public UITest {
protected:
    UIInput Read() {
        // Starts a device frame, then applies the queued events until none is left, so Fill reads
        // the state after the whole queue.
        InputDevices::BeginFrame();
        InputEvent e;
        while (InputDevices::PopEvent(e)) InputDevices::Apply(e);
        UIInput in;
        UIInputFeeder::Fill(in);
        return in;
    }
};
}  // namespace

TEST_F(InputFeederTest, DevicesBecomeInterfaceInput) {
    InputDevices::InjectMousePosition({50, H - 30.0f});  // devices count y from the bottom
    InputDevices::InjectMouseButton(0, true);
    UIInput in = Read();
    EXPECT_TRUE(in.mouse.pressed);
    EXPECT_FLOAT_EQ(in.mouse.position.x, 50);
    EXPECT_FLOAT_EQ(in.mouse.position.y, 30);

    int pad = InputDevices::InjectGamepadAdded();
    InputDevices::InjectGamepadButton(pad, GamepadButton::South, true);
    InputDevices::InjectGamepadButton(pad, GamepadButton::DpadDown, true);
    in = Read();
    EXPECT_TRUE(in.submit);
    // Navigation counts y upwards, so down on the pad is negative, while pointer positions in
    // UIInput count y from the top.
    EXPECT_LT(in.navigate.y, -0.5f);

    InputDevices::InjectTouch(4, TouchPhase::Began, {100, H - 60.0f});
    InputDevices::InjectText("é");
    InputDevices::InjectKey(KeyCode::Backspace, true);
    in = Read();
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].id, 4);
    EXPECT_TRUE(in.touches[0].pressed);
    EXPECT_FLOAT_EQ(in.touches[0].position.y, 60);
    EXPECT_EQ(in.text, "é");
    EXPECT_TRUE(in.backspace);
}

TEST_F(InputFeederTest, GamepadSubmitClicksTheSelectedButton) {
    SceneObject* o = Element("Play", 20, 20, 80, 30);
    o->AddComponent<UIImage>();
    auto* b = o->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // Submit acts on the selection and no pointer is involved, so the button must be selected
    // before the step.
    b->Select();
    int pad = InputDevices::InjectGamepadAdded();
    InputDevices::InjectGamepadButton(pad, GamepadButton::South, true);
    UIInput in = Read();
    Step(in);
    EXPECT_EQ(clicks, 1);
}
