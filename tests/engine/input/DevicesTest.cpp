/*
 * Feeds simulated key, mouse, touch and gamepad events into InputDevices, runs frames, and reads
 * the outcome through Input. Most tests inject, call Frame() and then query, because edge queries
 * such as GetKeyDown describe a single frame and change again on the next. State set by one
 * injection carries over to later frames, so the steps within a test depend on their order. The
 * on-screen joystick is the exception: its pointer handlers are called directly and its value is
 * read without a frame in between.
 */
#include "InputFixture.h"

#include "engine/input/OnScreenJoystick.h"

using DevicesTest = InputFixture;

TEST_F(DevicesTest, KeyDownIsReportedForOneFrameAndHeldUntilReleased) {
    InputDevices::InjectKey(KeyCode::E, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::GetKey(KeyCode::E));
    EXPECT_TRUE(Input::anyKeyDown());
    // With no new event in this frame, the down edge clears while the held state stays, which is
    // what separates GetKeyDown from GetKey.
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::GetKey(KeyCode::E));
    InputDevices::InjectKey(KeyCode::E, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::E));
}

TEST_F(DevicesTest, ATapWithinOneFrameIsSeenGoingDownAndUp) {
    InputDevices::InjectMouseButton(0, true);
    // Press and release reach the same frame, so a system that compared only the final state with
    // the last frame would lose the tap.
    InputDevices::InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Mouse buttons can also be read as key codes: button 0 shows up as Mouse0.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
}

TEST_F(DevicesTest, MouseMotionAndWheelCountPerFrame) {
    InputDevices::InjectMousePosition({100, 100});
    Frame();
    InputDevices::InjectMouseMotion({3, -2});
    InputDevices::InjectMouseMotion({4, 1});
    InputDevices::InjectMouseWheel({0, 1});
    Frame();
    // Motions within a frame add up: 3 + 4 = 7 and -2 + 1 = -1.
    EXPECT_EQ(Input::mouseDelta(), Vector2(7, -1));
    // The mouse axes scale raw input by 0.1, so 7 units of motion read 0.7 and one wheel notch
    // reads 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.7f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    Frame();
    EXPECT_EQ(Input::mouseDelta(), Vector2());
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.f);
    // Relative motion leaves the pointer position alone; only the injected position sets it here.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 100));
}

TEST_F(DevicesTest, TouchGoesThroughItsPhases) {
    InputDevices::InjectTouch(0, TouchPhase::Began, {500, 300});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    InputDevices::InjectTouch(0, TouchPhase::Moved, {510, 296});
    InputDevices::InjectTouch(0, TouchPhase::Moved, {520, 290});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta spans both moves of the frame, from (500, 300) to (520, 290), not just the last
    // one.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, -10));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2());
    InputDevices::InjectTouch(0, TouchPhase::Ended, {520, 290});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for one frame so its Ended phase can be read, then it
    // disappears.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(DevicesTest, AFingerThatComesDownAndUpInOneFrameEndsInTheNext) {
    InputDevices::InjectTouch(3, TouchPhase::Began, {10, 10});
    InputDevices::InjectTouch(3, TouchPhase::Ended, {10, 10});
    Frame();
    // The finger id is 3 but the touch is read at 0, as GetTouch takes an index into the current
    // touches.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // A touch holds one phase at a time, so the end waits a frame instead of hiding Began.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(DevicesTest, TheFirstConnectedGamepadIsActiveUntilItGoes) {
    int a = InputDevices::InjectGamepadAdded("first");
    int b = InputDevices::InjectGamepadAdded("second");
    InputDevices::InjectGamepadButton(b, GamepadButton::South, true);
    Frame();
    ASSERT_NE(InputDevices::current(), nullptr);
    // Input from the second pad does not make it the current one.
    EXPECT_EQ(InputDevices::current()->id, a);
    EXPECT_FALSE(InputDevices::current()->button(GamepadButton::South));
    EXPECT_EQ(InputDevices::gamepads().size(), 2u);
    InputDevices::InjectGamepadRemoved(a);
    Frame();
    ASSERT_NE(InputDevices::current(), nullptr);
    EXPECT_EQ(InputDevices::current()->id, b);
    // The press was recorded while this pad was in the background, so it already counts as held
    // when the pad takes over.
    EXPECT_TRUE(InputDevices::current()->button(GamepadButton::South));
    InputDevices::InjectGamepadRemoved(b);
    Frame();
    EXPECT_EQ(InputDevices::current(), nullptr);
}

TEST_F(DevicesTest, GamepadAxesAreClampedToTheirRanges) {
    int pad = InputDevices::InjectGamepadAdded();
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftX, -3);
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightTrigger, -0.5f);
    Frame();
    // Sticks are limited to -1 at the low end and triggers to 0, so -3 becomes -1 and -0.5 becomes
    // 0.
    EXPECT_EQ(InputDevices::current()->axis(GamepadAxis::LeftX), -1.f);
    EXPECT_EQ(InputDevices::current()->axis(GamepadAxis::RightTrigger), 0.f);
}

TEST_F(DevicesTest, ReleaseAllLetsGoOfEverythingHeld) {
    int pad = InputDevices::InjectGamepadAdded();
    InputDevices::InjectKey(KeyCode::W, true);
    InputDevices::InjectMouseButton(1, true);
    InputDevices::InjectGamepadButton(pad, GamepadButton::North, true);
    Frame();
    InputDevices::ReleaseAll();
    // No Frame() runs after ReleaseAll, so the release and its up edge must show at once.
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(InputDevices::current()->button(GamepadButton::North));
}

TEST_F(DevicesTest, WalkingAxesCombineKeysAndTheOnScreenJoystick) {
    InputDevices::InjectKey(KeyCode::D, true);
    InputDevices::InjectKey(KeyCode::UpArrow, true);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
    InputDevices::InjectKey(KeyCode::A, true);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);  // left and right cancel

    SceneObject* o = World::Get().CreateObject("stick");
    auto* stick = o->AddComponent<OnScreenJoystick>();
    stick->OnPointerDown({200, 200});
    stick->OnDrag({250, 160});
    // The drag of (50, -40) from the press point reads (0.5, -0.4), so 100 units is full
    // deflection. D and A cancel, which leaves the stick's 0.5 alone on the horizontal axis.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.6f);  // 1 from the arrow key, -0.4 from the stick
    // This is 600 units below the press point, far past full deflection, so the value is held at
    // -1.
    stick->OnDrag({200, 100 - 500});
    EXPECT_FLOAT_EQ(stick->value().y, -1.f);
    stick->OnPointerUp({200, 200});
    EXPECT_EQ(stick->value(), Vector2());
}

TEST_F(DevicesTest, AnUnknownAxisReadsZero) { EXPECT_EQ(Input::GetAxis("Jump"), 0.f); }
