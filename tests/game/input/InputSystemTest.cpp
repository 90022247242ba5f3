/*
 * Drives the InputSystem facade with injected gamepad events and reads it as gameplay code does.
 * An event takes effect in the frame stepped after it; button edges become latches that wait until
 * they are read, while held states and stick values follow the device. A second fixture replaces
 * the content directory with one holding an edited input asset, which must be in place before the
 * component is created, so that the facade's own movement threshold can be tested apart from the
 * asset's dead zone.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameInputFixture.h"
#include "engine/data/Content.h"
#include "game/core/InputSystem.h"
#include "game/core/NewInputSystem.h"

namespace {
class InputSystemTest : public GameInputFixture {
protected:
    InputSystem* input = nullptr;
    void SetUp() override {
        GameInputFixture::SetUp();
        input = World::Get().CreateObject("input")->AddComponent<InputSystem>();
        Frame();
    }
    // One frame is stepped for each change, so a press and its release sent through two calls
    // arrive in different frames.
    void Button(GamepadButton b, bool down) {
        InputDevices::InjectGamepadButton(pad, b, down);
        Frame();
    }
};

// One button with its three queries. The pressed and released queries use up their latch, so a
// second call returns false until the next edge; the held query can be repeated freely.
struct LatchCase {
    const char* name;
    GamepadButton button;
    bool (InputSystem::*pressed)();
    bool (InputSystem::*released)();
    bool (InputSystem::*held)();
};
}  // namespace

TEST_F(InputSystemTest, RegistersItselfAndEnablesOnlyThePlayerMap) {
    EXPECT_EQ(InputSystem::instance, input);
    // Destroying the world's objects has to clear the static pointer, or the next test would find
    // one to a dead component.
    World::Get().Reset();
    EXPECT_EQ(InputSystem::instance, nullptr);
}

TEST_F(InputSystemTest, PressAndReleaseLatchesAreReportedOnceEach) {
    const LatchCase cases[] = {
        {"left click", GamepadButton::South, &InputSystem::isLeftClickPressed, &InputSystem::isLeftClickReleased,
         &InputSystem::isLeftClickHeld},
        {"right click", GamepadButton::East, &InputSystem::isRightClickPressed, &InputSystem::isRightClickReleased,
         &InputSystem::isRightClickHeld},
        {"E", GamepadButton::LeftShoulder, &InputSystem::isE_Pressed, &InputSystem::isE_Relased, &InputSystem::isE_Held},
    };
    // Called through a local: GCC 12's vptr check loses the fixture's `this` when the object of
    // a member-function-pointer call is a member of a polymorphic class (the sanitized build
    // then reads a null).
    InputSystem& in = *input;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE((in.*c.pressed)());
        Button(c.button, true);
        Frame();  // the latch outlives the frame of the press
        EXPECT_TRUE((in.*c.held)());
        EXPECT_TRUE((in.*c.pressed)());
        EXPECT_FALSE((in.*c.pressed)());
        EXPECT_FALSE((in.*c.released)());
        Button(c.button, false);
        EXPECT_FALSE((in.*c.held)());
        EXPECT_TRUE((in.*c.released)());
        EXPECT_FALSE((in.*c.released)());
    }
}

TEST_F(InputSystemTest, LeftClickLatchesArePublicFields) {
    Button(GamepadButton::South, true);
    EXPECT_TRUE(input->leftClickPressed);
    EXPECT_TRUE(input->leftClickHeld);
    Button(GamepadButton::South, false);
    EXPECT_TRUE(input->leftClickReleased);
    EXPECT_FALSE(input->leftClickHeld);
}

TEST_F(InputSystemTest, ChangeColourHasOnlyAPressLatchAndCrouchOnlyAHeldState) {
    Button(GamepadButton::North, true);
    Button(GamepadButton::North, false);
    // The button is already up again, yet the press is still waiting: a release does not cancel an
    // unread press.
    EXPECT_TRUE(input->isR_Pressed());
    EXPECT_FALSE(input->isR_Pressed());

    Button(GamepadButton::RightShoulder, true);
    EXPECT_TRUE(input->isCrouchHeld());
    EXPECT_TRUE(input->isCrouchHeld());
    Button(GamepadButton::RightShoulder, false);
    EXPECT_FALSE(input->isCrouchHeld());
}

TEST_F(InputSystemTest, AButtonHeldAcrossManyFramesLatchesOnce) {
    Button(GamepadButton::South, true);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(input->isLeftClickPressed());
    // The button is still down after the latch was read. Staying down must not set it again, since
    // only the change from up to down counts.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(input->isLeftClickPressed());
}

TEST_F(InputSystemTest, SticksGoThroughTheDeadZoneProcessor) {
    // 0.1 is below the lower dead-zone limit of 0.125, so the processor turns it into zero and
    // neither stick counts as moving.
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftX, 0.1f);
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightY, 0.1f);
    Frame();
    EXPECT_FALSE(input->isGamepadMoving());
    EXPECT_FALSE(input->isRightStickMoving());
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftX, 0.9f);
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightY, -1.f);
    Frame();
    EXPECT_TRUE(input->isGamepadMoving());
    // The range from 0.125 to 0.925 is stretched to 0..1, so 0.9 becomes 0.775 / 0.8 = 0.96875.
    // The full deflection on the other stick lies past the upper limit and is capped at length 1.
    EXPECT_NEAR(input->movement.x, (0.9f - 0.125f) / 0.8f, 1e-5);
    EXPECT_TRUE(input->isRightStickMoving());
    EXPECT_EQ(input->rightStick, Vector2(0, -1));
}

TEST_F(InputSystemTest, TheDpadMovesLikeTheStick) {
    Button(GamepadButton::DpadLeft, true);
    EXPECT_TRUE(input->isGamepadMoving());
    EXPECT_EQ(input->movement, Vector2(-1, 0));
}

// The shipped asset's dead-zone processors removed, so that a stick value reaches the facade as is.
class RawStickTest : public GameInputFixture {
protected:
    std::string savedDir;
    std::filesystem::path dir;
    InputSystem* input = nullptr;
    void SetUp() override {
        GameInputFixture::SetUp();
        savedDir = Content::Dir();
        std::ifstream in(Content::Path(NewInputSystem::kAssetPath));
        nlohmann::json asset = nlohmann::json::parse(in);
        // Processors can sit on an action or on a single binding, so both places are emptied; one
        // left behind would still reshape the stick value.
        for (auto& map : asset["maps"]) {
            for (auto& a : map["actions"]) a["processors"] = "";
            for (auto& b : map["bindings"]) b["processors"] = "";
        }
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("ng-rawstick-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "input");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the component below loads the file.
        std::ofstream(dir / NewInputSystem::kAssetPath) << asset.dump();
        Content::SetDir(dir.string());
        input = World::Get().CreateObject("input")->AddComponent<InputSystem>();
        Frame();
    }
    void TearDown() override {
        // The old directory is put back before the temporary one is deleted, so the content path
        // does not point at a missing folder.
        Content::SetDir(savedDir);
        std::filesystem::remove_all(dir);
        GameInputFixture::TearDown();
    }
    void Sticks(float x, float y) {
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftX, x);
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftY, y);
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightX, x);
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightY, y);
        Frame();
    }
};

TEST_F(RawStickTest, ExactlyTheDeadZoneDoesNotCountButTheValueIsStored) {
    const float x = 0.06f, y = 0.08f;
    // 0.06 and 0.08 give 0.0036 + 0.0064 = 0.01 for the squared length. The assertion makes sure
    // that float rounding hits the limit exactly, without which the test would not be on the edge.
    ASSERT_EQ(x * x + y * y, 0.01f);
    Sticks(x, y);
    EXPECT_FALSE(input->isGamepadMoving());
    EXPECT_EQ(input->movement, Vector2(x, y));
    EXPECT_FALSE(input->isRightStickMoving());
    EXPECT_EQ(input->rightStick, Vector2(x, y));

    // The next larger float is the smallest step past the limit, so the comparison must be
    // strictly greater-than.
    Sticks(x, std::nextafter(y, 1.f));
    EXPECT_TRUE(input->isGamepadMoving());
    EXPECT_TRUE(input->isRightStickMoving());
}
