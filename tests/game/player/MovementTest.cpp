/*
 * Drives the player's body and view through injected keys, mouse, touch, gamepad and an on-screen
 * joystick, and reads the outcome from the character controller, the camera and the look deltas on
 * PlayerController. Look input passes through mouseX and mouseY, which hold the turn of the
 * current frame, to the body's yaw and the camera's pitch. The later tests use a bare player
 * without the scene to check how view settings are stored in PlayerPrefs and applied. Stored
 * switches are inverted there, so each setter and its getter must agree on that.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "PlayerScene.h"
#include "engine/core/Application.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/platform/Screen.h"
#include "game/core/InputSystem.h"

namespace {

using Movement = PlayerScene;

// Drops the vertical part, since the fall speed would otherwise distort the length and direction
// of a walking velocity.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

TEST_F(Movement, WasdWalksAtMovementSpeedAndDiagonalsAreNoFaster) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        Vector3 direction;
    };
    const std::vector<Case> cases = {
        {"forward", {KeyCode::W}, {0, 0, 1}},
        {"back", {KeyCode::S}, {0, 0, -1}},
        {"strafe left", {KeyCode::A}, {-1, 0, 0}},
        {"diagonal", {KeyCode::W, KeyCode::D}, Vector3(1, 0, 1).normalized()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& spot = World::Get().CreateObject("Spot")->transform();
        // Each case starts from the same clear spot and with the same heading, along +z. The
        // expected directions can therefore be given as world axes, and no case is stopped by what
        // the previous one walked into.
        spot.SetPosition({-5, 1, -5});
        player->MoveAndRotateTo(&spot);
        Frame(2);
        for (KeyCode k : c.keys) Key(k, true);
        Frame(30);
        Vector3 v = Flat(controller->velocity());
        EXPECT_NEAR(v.magnitude(), player->movementSpeed, 0.05f);
        EXPECT_GT(Vector3::Dot(v.normalized(), c.direction), 0.999f);
        // Keys stay down until released, so without this the next case would walk in a mixture of
        // directions.
        for (KeyCode k : c.keys) Key(k, false);
        Frame(2);
    }
}

TEST_F(Movement, APartlyDeflectedOnScreenJoystickWalksInProportion) {
    auto* stick = World::Get().CreateObject("Joystick")->AddComponent<OnScreenJoystick>();
    stick->movementRange = 100;
    Frame();
    stick->OnPointerDown({100, 100});
    // The drag is (60, 40) from where the finger went down. Divided by the range of 100 that gives
    // 0.6 and 0.4, a length of about 0.72, so the player walks at 72 percent of full speed.
    stick->OnDrag({160, 140});
    Frame(20);
    EXPECT_NEAR(player->horizontal, 0.6f, 1e-5f);
    EXPECT_NEAR(player->vertical, 0.4f, 1e-5f);
    Vector3 v = Flat(controller->velocity());
    EXPECT_NEAR(v.magnitude(), Vector2(0.6f, 0.4f).magnitude() * player->movementSpeed, 0.05f);
    EXPECT_NEAR(v.x / v.z, 1.5f, 0.01f);
}

TEST_F(Movement, TheBodyStandsUpOnlyWhereThereIsHeadRoom) {
    constexpr int kCeilingLayer = 10;
    // The underside is at 2.2 - 0.2 = 2.0, exactly the top of a standing body of height 2 centred
    // at 1. The ceiling ends at z = -1, so walking backwards leads out from under it.
    Box("Low ceiling", {0, 2.2f, 0}, {2, 0.4f, 2})->SetLayer(kCeilingLayer);
    // Only the ceiling's layer counts for the head room test, so neither the floor nor the body
    // itself can keep the player down.
    player->crouchLayerMask = 1 << kCeilingLayer;
    player->GizmosScale = {0.5f, 0.5f, 0.5f};
    player->SetHeight(player->crouchValue);
    EXPECT_FLOAT_EQ(controller->height, 0.8f);
    // The centre moves down with the height so that the feet stay on the floor: 1 - 0.6 - 0.8 / 2
    // = 0, the same as 1 - 2 / 2 when standing.
    EXPECT_FLOAT_EQ(controller->center.y, -0.6f);
    Frame(3);
    EXPECT_FALSE(player->CanStandUp());
    EXPECT_FLOAT_EQ(controller->height, 0.8f);

    Key(KeyCode::S, true);
    // Nobody asks the body to stand up here: as soon as there is room, the player's own update
    // restores height, centre and view offset.
    Seconds(0.5f);
    EXPECT_TRUE(player->CanStandUp());
    EXPECT_FLOAT_EQ(controller->height, 2);
    EXPECT_EQ(controller->center, Vector3::zero);
    EXPECT_FLOAT_EQ(player->playerViewYOffset, 0.6f);
}

TEST_F(Movement, WalkingFollowsTheWayTheBodyFaces) {
    Turn(90, 0);
    Key(KeyCode::W, true);
    Frame(20);
    Vector3 v = Flat(controller->velocity()).normalized();
    EXPECT_GT(v.x, 0.999f);
}

TEST_F(Movement, FallSpeedKeepsGrowingOnTheFloorAndSpaceDoesNotJump) {
    Seconds(3);
    // The floor stops the body but does not reset the stored fall speed, which reaches about -29.4
    // after three seconds.
    EXPECT_NEAR(player->moveDirection.y, -9.81f * 3, 0.4f);
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.1f);

    float before = player->moveDirection.y;
    Key(KeyCode::Space, true);
    Frame();
    // In the frame where Space goes down the fall speed stays as it was, and from the next frame
    // it grows again. The body does not leave the floor in either.
    EXPECT_FLOAT_EQ(player->moveDirection.y, before);
    Frame();
    EXPECT_LT(player->moveDirection.y, before);
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.1f);
}

TEST_F(Movement, MouseLookTurnsTheBodyAndPitchesTheCameraWithinLimits) {
    float yawBefore = player->transform().eulerAngles().y;
    Turn(30, 0);
    EXPECT_NEAR(Mathf::DeltaAngle(yawBefore, player->transform().eulerAngles().y), 30, 0.01f);
    EXPECT_FLOAT_EQ(player->mouseX, 30);

    Turn(0, 20);
    EXPECT_NEAR(Pitch(), -20, 0.01f);
    // Twenty turns of 30 degrees would add up to 600, far beyond the limit, so the pitch must stop
    // at 85. Looking up is negative pitch, which is why Turn with a positive second value ends at
    // -85.
    for (int i = 0; i < 20; ++i) Turn(0, -30);
    EXPECT_NEAR(Pitch(), 85, 0.01f);
    for (int i = 0; i < 20; ++i) Turn(0, 30);
    EXPECT_NEAR(Pitch(), -85, 0.01f);
    Frame();
    // mouseX is the movement of one frame and not a sum, so it is zero again after a frame without
    // input.
    EXPECT_FLOAT_EQ(player->mouseX, 0);
}

TEST_F(Movement, TheMouseTurnsTheViewOnlyWhileTheCursorIsLocked) {
    // Mind the sense of the argument: true releases the cursor for menus and false captures it for
    // play.
    player->LockCursor(true);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    Turn(30, 0);
    EXPECT_FLOAT_EQ(player->mouseX, 0);
    player->LockCursor(false);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    Turn(30, 0);
    EXPECT_FLOAT_EQ(player->mouseX, 30);
}

TEST_F(Movement, InGamepadModeTheCursorStaysCaptured) {
    hud->gamepad = true;
    // The same call that frees the cursor for a mouse user leaves it locked and hidden when the
    // hud reports a gamepad.
    player->LockCursor(true);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
}

TEST_F(Movement, InvertedLookSettingsFlipTheMouse) {
    player->SetInvertedMouseX(true);
    player->SetInvertedMouseY(true);
    Turn(10, 5);
    EXPECT_FLOAT_EQ(player->mouseX, -10);
    EXPECT_FLOAT_EQ(player->mouseY, -5);
    EXPECT_NEAR(Pitch(), 5, 0.01f);
}

TEST_F(Movement, OnlyAMovingTouchOnTheRightHalfTurnsTheView) {
    // The cursor is released so that the mouse adds nothing and touch is the only source of look
    // movement.
    player->LockCursor(true);
    const float half = float(Screen::width() / 2);
    struct Case {
        const char* name;
        float x;
        bool move;
        float expectedYaw;
    };
    // Moving 20 pixels gives 20 × 10 × 0.1 = 20 degrees. The left half is left out because a thumb
    // steers the joystick there.
    const std::vector<Case> cases = {
        {"right half, moving", half + 100, true, 20 * 10 * 0.1f},
        {"left half, moving", half - 100, true, 0},
        {"right half, held still", half + 100, false, 0},
    };
    int finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputDevices::InjectTouch(finger, TouchPhase::Began, {c.x, 300});
        Frame();
        InputDevices::InjectTouch(finger, c.move ? TouchPhase::Moved : TouchPhase::Stationary, {c.x + (c.move ? 20 : 0), 300});
        Frame();
        EXPECT_FLOAT_EQ(player->mouseX, c.expectedYaw);
        InputDevices::InjectTouch(finger, TouchPhase::Ended, {c.x, 300});
        Frame();
        // A new finger id for each case keeps a finished touch from being taken for the next one.
        ++finger;
    }
}

TEST_F(Movement, TheRightStickTurnsTheViewBySensitivityPerFrame) {
    int pad = InputDevices::InjectGamepadAdded();
    auto* input = World::Get().CreateObject("Input")->AddComponent<InputSystem>();
    Frame();
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightX, 0.6f);
    Frame(2);
    ASSERT_GT(input->rightStick.x, 0.3f);
    // Compared with the value InputSystem reports and not with the injected 0.6, as the two need
    // not be equal.
    EXPECT_NEAR(player->mouseX, input->rightStick.x * player->mouseSensitivity, 1e-4f);
}

TEST_F(Movement, TheRightStickTurnsTheViewByTheSameAnglePerSecondAtAnyFrameRate) {
    int pad = InputDevices::InjectGamepadAdded();
    auto* input = World::Get().CreateObject("Input")->AddComponent<InputSystem>();
    // At a sensitivity of 1 a stick value of up to 0.6 turns at most 36 degrees in a second. At 10
    // it would be a full circle, which a difference of two yaw angles cannot tell from no turn at
    // all.
    player->mouseSensitivity = 1;
    Frame();
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightX, 0.6f);
    Frame();
    const float stick = input->rightStick.x;
    ASSERT_GT(stick, 0.3f);
    // At 60 frames a second the stick turns by sensitivity per frame, as it always has.
    const float perSecond = stick * player->mouseSensitivity * 60;
    for (int fps : {30, 60, 144, 300}) {
        SCOPED_TRACE(fps);
        const float before = player->transform().eulerAngles().y;
        // One second of play at each rate: fps steps of 1 / fps. At 30 frames a second each step
        // must turn twice as far as at 60, at 300 only a fifth as far.
        for (int i = 0; i < fps; ++i) World::Get().Step(1.0 / fps);
        float turned = player->transform().eulerAngles().y - before;
        // Yaw is reported within 0 to 360, so a turn across 0 makes the difference negative.
        // Adding 360 gives the angle really turned.
        if (turned < 0) turned += 360;
        EXPECT_NEAR(turned, perSecond, 0.05f);
    }
}

TEST_F(Movement, DropButtonZoomsWithEmptyHandsButNotRightAfterDroppingSomething) {
    InputDevices::InjectMouseButton(kRight, true);
    Seconds(0.5f);
    EXPECT_NEAR(camera->fieldOfView, 50, 0.1f);
    InputDevices::InjectMouseButton(kRight, false);
    Seconds(0.5f);
    EXPECT_NEAR(camera->fieldOfView, 60, 0.1f);

    GrabObject* cup = Grabbable("Cup");
    Frame(2);
    Click(kLeft);
    ASSERT_EQ(player->getGrabObj(), cup);
    InputDevices::InjectMouseButton(kRight, true);
    // The press that drops the cup is still held after the hands are empty, yet it must not turn
    // into a zoom. Only a release and a new press do that, which is why a frame runs between the
    // two.
    Seconds(0.5f);
    EXPECT_FALSE(player->hasGrabObj());
    EXPECT_NEAR(camera->fieldOfView, 60, 0.1f);
    InputDevices::InjectMouseButton(kRight, false);
    Frame();
    InputDevices::InjectMouseButton(kRight, true);
    Seconds(0.5f);
    EXPECT_NEAR(camera->fieldOfView, 50, 0.1f);
}

TEST_F(Movement, HeadBobsWhileWalkingAndSettlesSmoothlyWhenOff) {
    Key(KeyCode::S, true);
    float lowest = 1, highest = -1;
    for (int i = 0; i < 40; ++i) {
        Frame();
        lowest = std::min(lowest, head->localPosition().y);
        highest = std::max(highest, head->localPosition().y);
    }
    // The head swings by bobbingAmount to both sides of its rest height, so the 40 frames have to
    // contain at least one highest and one lowest point.
    EXPECT_NEAR(highest - lowest, 2 * player->bobbingAmount, 0.01f);

    // The walking key is still down, so it is the setting that ends the bobbing and not standing
    // still.
    player->SetHeadBob(false);
    float offset = head->localPosition().y - player->defaultPosY;
    Frame();
    float next = head->localPosition().y - player->defaultPosY;
    // Bobbing may have been switched off just as the head passed its rest height. There is then no
    // offset left whose shrinking could be measured.
    if (std::fabs(offset) > 1e-3f) {
        EXPECT_LT(std::fabs(next), std::fabs(offset));
        EXPECT_GT(std::fabs(next), 0);
    }
    Seconds(1);
    EXPECT_NEAR(head->localPosition().y, player->defaultPosY, 1e-3f);
}

TEST_F(Movement, HeadSwayRollsTheHeadWhileStrafing) {
    Key(KeyCode::D, true);
    Seconds(1);
    float roll = head->localEulerAngles().z;
    // Euler angles come back within 0 to 360, so a roll of -2 reads as 358 and is brought into the
    // signed range first.
    roll = roll > 180 ? roll - 360 : roll;
    EXPECT_NEAR(roll, -2, 0.01f);
}

TEST_F(Movement, TeleportPlacesTheBodyAndLevelsTheCamera) {
    Turn(0, -30);
    Transform& spot = World::Get().CreateObject("Counter spot")->transform();
    spot.SetPosition({3, 1, 4});
    spot.SetRotation(Quaternion::Euler(0, 180, 0));
    player->MoveAndRotateTo(&spot);
    EXPECT_LT(Vector3::Distance(player->transform().position(), Vector3(3, 1, 4)), 1e-4f);
    EXPECT_NEAR(Pitch(), 0, 1e-3f);
    EXPECT_TRUE(controller->enabled());
    Frame();
    // The stored pitch comes back as soon as look control runs.
    EXPECT_NEAR(Pitch(), 30, 0.01f);
}

// Boolean view settings are stored inverted: 0 means on.
class ViewPreferences : public ::testing::Test {
protected:
    GameScope scope{0, true};
    // No frame runs here, so the tests can write stored values before the player first reads them.
    void SetUp() override { player = World::Get().CreateObject("Player")->AddComponent<PlayerController>(); }
    PlayerController* player = nullptr;
};

TEST_F(ViewPreferences, SettersStoreTheInvertedValueAndGettersReadItWithTheirDefaults) {
    struct Case {
        const char* key;
        std::function<void(PlayerController&, bool)> set;
        std::function<bool(const PlayerController&)> get;
        bool whenAbsent;
    };
    const std::vector<Case> cases = {
        {"headSwayPref", [](PlayerController& p, bool b) { p.SetHeadSway(b); }, [](const PlayerController& p) { return p.GetHeadSway(); }, true},
        {"headBobPref", [](PlayerController& p, bool b) { p.SetHeadBob(b); }, [](const PlayerController& p) { return p.GetHeadBob(); }, true},
        {"invertedMousePrefX", [](PlayerController& p, bool b) { p.SetInvertedMouseX(b); }, [](const PlayerController& p) { return p.GetInvertedMouseX(); }, false},
        {"invertedMousePrefY", [](PlayerController& p, bool b) { p.SetInvertedMouseY(b); }, [](const PlayerController& p) { return p.GetInvertedMouseY(); }, false},
        {"vsyncPref", [](PlayerController& p, bool b) { p.SetVSync(b); }, [](const PlayerController& p) { return p.GetVSync(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Has to come before the setters, while the key does not exist yet. Sway and bob are on by
        // default, the other three off.
        EXPECT_EQ(c.get(*player), c.whenAbsent);
        c.set(*player, true);
        // The fallback of -1 differs from both stored values, so a setter that wrote nothing, or
        // wrote to another key, cannot pass.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0);
        EXPECT_TRUE(c.get(*player));
        c.set(*player, false);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1);
        EXPECT_FALSE(c.get(*player));
    }
    player->SetUsingGamepad(true);
    EXPECT_EQ(PlayerPrefs::GetInt("usingGamepad", -1), 0);
    player->SetUsingGamepad(false);
    EXPECT_EQ(PlayerPrefs::GetInt("usingGamepad", -1), 1);
}

TEST_F(ViewPreferences, StoredValuesAreReadBeforeTheFirstFrame) {
    // By the inverted rule this 1 turns sway off, and the two zeros turn bobbing and the X
    // inversion on. invertedMousePrefY is not written, so its default, off, applies.
    PlayerPrefs::SetInt("headSwayPref", 1);
    PlayerPrefs::SetInt("headBobPref", 0);
    PlayerPrefs::SetInt("invertedMousePrefX", 0);
    World::Get().Step(1.0 / 60);
    EXPECT_FALSE(player->headSwayEnabled);
    EXPECT_TRUE(player->headBobEnabled);
    EXPECT_TRUE(player->invertedMouseX);
    EXPECT_FALSE(player->invertedMouseY);
}

TEST_F(ViewPreferences, VerticalSyncDecidesTheFramePacing) {
    player->SetFramerate();
    EXPECT_EQ(Screen::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 300);
    // The stored 0 means on. SetFramerate reads the preference again each time, so vertical sync
    // now paces the frames and the target drops from 300 to 60.
    PlayerPrefs::SetInt("vsyncPref", 0);
    player->SetFramerate();
    EXPECT_EQ(Screen::vSyncCount(), 1);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // The setter applies the new pacing itself; SetFramerate need not be called after it.
    player->SetVSync(false);
    EXPECT_FALSE(player->VSync);
    EXPECT_EQ(Screen::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 300);
}

}  // namespace
