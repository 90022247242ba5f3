/*
 * Drives input actions with injected device events and checks the callbacks, phases and values
 * that come out. Each test builds a small JSON asset, enables the action or the whole asset,
 * injects device state and calls Frame() so the action can react. Where callbacks matter, a
 * recorder turns each one into a line of text, and draining it between steps ties the lines to
 * what happened since the last drain. The fixture adds one gamepad before each test and keeps its
 * handle for the injections.
 */
#include <memory>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/input/InputActionAsset.h"

namespace {
// A map "M" with one action per type; `bindings` are JSON binding objects without ids.
std::string Asset(const std::string& actions, const std::string& bindings) {
    // Both arguments are pasted in as they stand, so several entries need commas between them, and
    // an empty string gives an empty array.
    return R"({"name":"Test","maps":[{"name":"M","id":"m","actions":[)" + actions + R"(],"bindings":[)" + bindings + "]}]}";
}

// The listeners capture this, so a recorder must stay at one address and outlive the action it is
// attached to. Locals are destroyed in reverse order, which is why the tests declare it before the
// asset.
struct Recorder {
    std::vector<std::string> log;
    void Attach(InputAction& a) {
        a.started.AddListener([this](const InputAction::CallbackContext& c) { log.push_back("started " + Fmt(c)); });
        a.performed.AddListener([this](const InputAction::CallbackContext& c) { log.push_back("performed " + Fmt(c)); });
        a.canceled.AddListener([this](const InputAction::CallbackContext& c) { log.push_back("canceled " + Fmt(c)); });
    }
    static std::string Fmt(const InputAction::CallbackContext& c) {
        // Every value is read as a Vector2, so one format serves buttons, sticks and positions: a
        // pressed button logs as 1,0 and a released one as 0,0. Three significant digits hide
        // float noise, so 0.3f prints as 0.3.
        Vector2 v = c.ReadValue<Vector2>();
        char buf[64];
        snprintf(buf, sizeof buf, "%.3g,%.3g", v.x, v.y);
        return buf;
    }
    // Hands over the lines so far and leaves the log empty, so the next call returns only newer
    // ones.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

class ActionsTest : public InputFixture {
protected:
    // A failed parse reports the loader's error and returns null. ASSERT cannot be used here,
    // because it returns from the function without a value.
    std::unique_ptr<InputActionAsset> Load(const std::string& json) {
        std::string err;
        auto a = InputActionAsset::FromJson(json, "test.inputactions", &err);
        EXPECT_TRUE(a) << err;
        return a;
    }
    int pad = -1;
    void SetUp() override {
        InputFixture::SetUp();
        pad = InputDevices::InjectGamepadAdded();
    }
};
}  // namespace

TEST_F(ActionsTest, ButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
    Recorder r;  // outlives the asset, whose teardown still raises canceled
    auto asset = Load(Asset(R"({"name":"Fire","type":"Button","id":"a"})",
                            R"({"id":"b","path":"<Gamepad>/buttonSouth","action":"Fire"})"));
    InputAction& fire = *asset->FindAction("Fire");
    r.Attach(fire);
    fire.Enable();
    // An idle frame before the press: the exact list checked below also covers it, so enabling
    // must raise nothing by itself.
    Frame();
    InputDevices::InjectGamepadButton(pad, GamepadButton::South, true);
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"started 1,0", "performed 1,0"}));
    EXPECT_TRUE(fire.WasPressedThisFrame());
    EXPECT_TRUE(fire.IsPressed());
    // The button is still down, but the press edge lasts one frame only and holding it raises no
    // further callbacks.
    Frame();
    EXPECT_TRUE(r.Take().empty());
    EXPECT_FALSE(fire.WasPressedThisFrame());
    InputDevices::InjectGamepadButton(pad, GamepadButton::South, false);
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"canceled 0,0"}));
    EXPECT_TRUE(fire.WasReleasedThisFrame());
}

TEST_F(ActionsTest, APressAndReleaseInOneFrameRaisesAllThree) {
    Recorder r;  // outlives the asset, whose teardown still raises canceled
    auto asset = Load(Asset(R"({"name":"Fire","type":"Button","id":"a"})",
                            R"({"id":"b","path":"<Keyboard>/e","action":"Fire"})"));
    r.Attach(*asset->FindAction("Fire"));
    asset->Enable();
    InputDevices::InjectKey(KeyCode::E, true);
    // Press and release both arrive before the same Frame(), so comparing only the state at the
    // end of each frame would miss the tap.
    InputDevices::InjectKey(KeyCode::E, false);
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"started 1,0", "performed 1,0", "canceled 0,0"}));
}

TEST_F(ActionsTest, ValueActionFollowsTheStrongestBinding) {
    Recorder r;  // outlives the asset, whose teardown still raises canceled
    auto asset = Load(Asset(R"({"name":"Move","type":"Value","id":"a","expectedControlType":"Vector2","initialStateCheck":true})",
                            R"({"id":"b","path":"<Gamepad>/leftStick","action":"Move"},
                               {"name":"2D Vector","id":"c","path":"2DVector","action":"Move","isComposite":true},
                               {"name":"up","id":"d","path":"<Gamepad>/dpad/up","action":"Move","isPartOfComposite":true},
                               {"name":"down","id":"e","path":"<Gamepad>/dpad/down","action":"Move","isPartOfComposite":true},
                               {"name":"left","id":"f","path":"<Gamepad>/dpad/left","action":"Move","isPartOfComposite":true},
                               {"name":"right","id":"g","path":"<Gamepad>/dpad/right","action":"Move","isPartOfComposite":true})"));
    InputAction& move = *asset->FindAction("Move");
    r.Attach(move);
    move.Enable();
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftX, 0.3f);
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"started 0.3,0", "performed 0.3,0"}));
    // Up and right together make (1,1), which normalizes to about (0.7071,0.7071). Its length of 1
    // beats the stick's 0.3, which is still held.
    InputDevices::InjectGamepadButton(pad, GamepadButton::DpadUp, true);
    InputDevices::InjectGamepadButton(pad, GamepadButton::DpadRight, true);
    Frame();
    Vector2 v = move.ReadValue<Vector2>();
    EXPECT_NEAR(v.x, 0.7071f, 1e-4);  // the composite is normalized and stronger than the stick
    EXPECT_NEAR(v.y, 0.7071f, 1e-4);
    // Everything goes back to rest before one Frame(); with the stick left at 0.3 the action would
    // still have a non-zero binding to follow.
    InputDevices::InjectGamepadButton(pad, GamepadButton::DpadUp, false);
    InputDevices::InjectGamepadButton(pad, GamepadButton::DpadRight, false);
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftX, 0);
    Frame();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2());
    auto log = r.Take();
    ASSERT_FALSE(log.empty());
    // Only the last line is checked, since the log also holds what the D-pad frame raised.
    EXPECT_EQ(log.back(), "canceled 0,0");
    EXPECT_EQ(move.phase(), InputActionPhase::Waiting);
}

TEST_F(ActionsTest, StickDeadzoneRescalesBetweenItsLimits) {
    // The J delimiter is needed because the JSON contains a closing parenthesis followed by a
    // quote, which would end a plain raw string.
    auto asset = Load(Asset(R"J({"name":"Look","type":"Value","id":"a","processors":"StickDeadzone"},
                               {"name":"Narrow","type":"Value","id":"n","processors":"StickDeadzone(min=0.5,max=0.75)"})J",
                            R"({"id":"b","path":"<Gamepad>/rightStick","action":"Look"},
                               {"id":"c","path":"<Gamepad>/rightStick","action":"Narrow"})"));
    asset->Enable();
    // Inside the limits the result is (|x| - min) / (max - min) with the sign of x kept, and
    // outside them it is 0 or 1. For 0.525 the default limits 0.125 and 0.925 give 0.4 / 0.8 =
    // 0.5, while 0.5 and 0.75 give 0.025 / 0.25 = 0.1.
    struct Case {
        float x, look, narrow;
    } cases[] = {
        {0.1f, 0, 0}, {0.125f, 0, 0}, {0.525f, 0.5f, 0.1f}, {0.925f, 1, 1}, {1, 1, 1}, {-0.525f, -0.5f, -0.1f},
    };
    for (auto& c : cases) {
        InputDevices::InjectGamepadAxis(pad, GamepadAxis::RightX, c.x);
        Frame();
        EXPECT_NEAR(asset->FindAction("Look")->ReadValue<Vector2>().x, c.look, 1e-5) << c.x;
        EXPECT_NEAR(asset->FindAction("Narrow")->ReadValue<Vector2>().x, c.narrow, 1e-5) << c.x;
    }
}

TEST_F(ActionsTest, PassThroughPerformsOnEveryChangeOnly) {
    Recorder r;  // outlives the asset, whose teardown still raises canceled
    auto asset = Load(Asset(R"({"name":"Point","type":"PassThrough","id":"a"})",
                            R"({"id":"b","path":"<Mouse>/position","action":"Point"})"));
    r.Attach(*asset->FindAction("Point"));
    asset->Enable();
    InputDevices::InjectMousePosition({10, 20});
    Frame();
    // The mouse has not moved, so this frame must add no line. The expected list also shows that a
    // pass-through action raises performed without started.
    Frame();
    InputDevices::InjectMousePosition({11, 20});
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"performed 10,20", "performed 11,20"}));
}

TEST_F(ActionsTest, DisablingAnActiveActionCancelsIt) {
    Recorder r;  // outlives the asset, whose teardown still raises canceled
    auto asset = Load(Asset(R"({"name":"Fire","type":"Button","id":"a"})",
                            R"({"id":"b","path":"<Mouse>/leftButton","action":"Fire"})"));
    InputAction& fire = *asset->FindAction("Fire");
    r.Attach(fire);
    fire.Enable();
    InputDevices::InjectMouseButton(0, true);
    Frame();
    r.Take();
    // Cancellation happens inside Disable() itself: no Frame() runs before the check, and the
    // value already reads as zero.
    fire.Disable();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"canceled 0,0"}));
    EXPECT_EQ(fire.phase(), InputActionPhase::Disabled);
    InputDevices::InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(r.Take().empty());
}

TEST_F(ActionsTest, AButtonHeldWhenEnabledWaitsForTheNextPress) {
    Recorder r;  // outlives the asset, whose teardown still raises canceled
    auto asset = Load(Asset(R"({"name":"Fire","type":"Button","id":"a"})",
                            R"({"id":"b","path":"<Keyboard>/space","action":"Fire"})"));
    InputAction& fire = *asset->FindAction("Fire");
    r.Attach(fire);
    InputDevices::InjectKey(KeyCode::Space, true);
    Frame();
    // The key went down in an earlier frame, so enabling now must not count it as a press. The
    // release needs a frame of its own before the second press, and it raises no canceled because
    // nothing had started.
    fire.Enable();
    Frame();
    EXPECT_TRUE(r.Take().empty());
    InputDevices::InjectKey(KeyCode::Space, false);
    Frame();
    InputDevices::InjectKey(KeyCode::Space, true);
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"started 1,0", "performed 1,0"}));
}

TEST_F(ActionsTest, InitialStateCheckReportsAStickAlreadyHeld) {
    // Both actions read the same stick and differ only in initialStateCheck. The stick is not
    // moved after enabling, so the one without the check sees no change and keeps waiting.
    auto asset = Load(Asset(R"({"name":"Move","type":"Value","id":"a","initialStateCheck":true},
                               {"name":"Late","type":"Value","id":"l"})",
                            R"({"id":"b","path":"<Gamepad>/leftStick","action":"Move"},
                               {"id":"c","path":"<Gamepad>/leftStick","action":"Late"})"));
    InputDevices::InjectGamepadAxis(pad, GamepadAxis::LeftY, 0.8f);
    Frame();
    asset->Enable();
    Frame();
    EXPECT_EQ(asset->FindAction("Move")->phase(), InputActionPhase::Performed);
    EXPECT_EQ(asset->FindAction("Late")->phase(), InputActionPhase::Waiting);
}

TEST_F(ActionsTest, BindingMaskAndDeviceListLimitTheBindings) {
    auto asset = Load(Asset(R"({"name":"Fire","type":"Button","id":"a"})",
                            R"({"id":"b","path":"<Keyboard>/f","action":"Fire","groups":"Keyboard&Mouse"},
                               {"id":"c","path":"<Gamepad>/buttonWest","action":"Fire","groups":";Gamepad"})"));
    InputAction& fire = *asset->FindAction("Fire");
    fire.Enable();
    // The mask is set after enabling and still takes effect. It matches single entries of a
    // semicolon-separated list, so ";Gamepad" with its empty first entry counts as Gamepad.
    asset->bindingMask = InputBinding::MaskByGroup("Gamepad");
    InputDevices::InjectKey(KeyCode::F, true);
    Frame();
    EXPECT_FALSE(fire.IsPressed());
    InputDevices::InjectGamepadButton(pad, GamepadButton::West, true);
    Frame();
    EXPECT_TRUE(fire.IsPressed());
    // F has been down since the first step. With the mask gone, only the device list keeps the
    // keyboard binding out.
    InputDevices::InjectGamepadButton(pad, GamepadButton::West, false);
    asset->bindingMask.reset();
    asset->devices = std::vector<InputDeviceKind>{InputDeviceKind::Gamepad};
    Frame();
    EXPECT_FALSE(fire.IsPressed());
    // Lifting the limit lets the held F count at once, with no new key event.
    asset->devices.reset();
    Frame();
    EXPECT_TRUE(fire.IsPressed());
}

TEST_F(ActionsTest, UsageBindingsAnswerToKeyboardAndGamepad) {
    auto asset = Load(Asset(R"({"name":"Submit","type":"Button","id":"a"},{"name":"Cancel","type":"Button","id":"b"})",
                            R"({"id":"c","path":"*/{Submit}","action":"Submit"},{"id":"d","path":"*/{Cancel}","action":"Cancel"})"));
    asset->Enable();
    // One usage is answered from the keyboard and the other from the gamepad, though neither path
    // names a device.
    InputDevices::InjectKey(KeyCode::Return, true);
    InputDevices::InjectGamepadButton(pad, GamepadButton::East, true);
    Frame();
    EXPECT_TRUE(asset->FindAction("Submit")->IsPressed());
    EXPECT_TRUE(asset->FindAction("Cancel")->IsPressed());
}

TEST_F(ActionsTest, FindActionAndFindBinding) {
    auto asset = Load(Asset(R"({"name":"Fire","type":"Button","id":"a1"},{"name":"Jump","type":"Button","id":"a2"})",
                            R"({"id":"b1","path":"<Keyboard>/f","action":"Fire"},{"id":"b2","path":"<Keyboard>/space","action":"Jump","groups":"KB"},
                               {"id":"b3","path":"<Gamepad>/buttonSouth","action":"Jump","groups":"Gamepad"})"));
    // The same action is found by map and name, by id, and by name in another letter case.
    EXPECT_EQ(asset->FindAction("M/Jump"), asset->FindAction("a2"));
    EXPECT_EQ(asset->FindAction("jump"), asset->FindAction("a2"));
    EXPECT_EQ(asset->FindAction("Other/Jump"), nullptr);
    EXPECT_EQ(asset->FindAction("Nope", false), nullptr);
    InputAction* act = nullptr;
    // The index counts within the action's own bindings: b3 is third in the map but second for
    // Jump, hence 1. The action itself comes back through act.
    EXPECT_EQ(asset->FindBinding(InputBinding::MaskByGroup("Gamepad"), act), 1);
    EXPECT_EQ(act, asset->FindAction("Jump"));
    EXPECT_TRUE(asset->Contains(act));
    EXPECT_EQ(asset->actions().size(), 2u);
    EXPECT_EQ(asset->bindings().size(), 3u);
}
