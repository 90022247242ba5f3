/*
 * Tests on-screen phone buttons fed by two sources: pointer events passed straight to a button,
 * and mouse, keyboard or gamepad input that the controller routes to the matching button. A probe
 * component copies a button's three flags in its own Update, so the recorded list shows what other
 * gameplay code sees frame by frame. The pressed and released flags last for one frame, while
 * isDragging lasts as long as the hold. The fixture steps one frame and clears the probe, so the
 * lists begin with the test's own input.
 */
#include <memory>

#include "GameInputFixture.h"
#include "engine/data/Reflect.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"

namespace {
// What the frame's updates see of one button.
struct Seen {
    // The order matters, because the expected lists are written as bare triples: {true, false,
    // true} is a fresh press that is also a hold.
    bool pressed, released, dragging;
    bool operator==(const Seen&) const = default;
};
// Samples during Update, so it records the flags as they stand in the middle of a frame. Reading
// them after Frame() could give a different picture. The button must be assigned before the first
// step.
class ButtonProbe : public Behaviour {
public:
    PhoneButton* button = nullptr;
    std::vector<Seen> frames;
    void Update() override { frames.push_back({button->wasPressed, button->wasReleased, button->isDragging}); }
};

// A pointer event as the UI layer sends it.
std::unique_ptr<PointerEventData> Pointer(float x, float y) {
    // The callers dereference the returned pointer within the call itself; the temporary lives
    // until that full expression ends, so the event outlasts the handler.
    auto e = std::make_unique<PointerEventData>();
    e->pointerId = 0;
    e->position = Vector2(x, y);
    return e;
}

// A localized label as the localization layer provides it: a "SetEntry" method.
class FakeLabel : public Behaviour {
public:
    std::string entry;
    void SetEntry(std::string e) { entry = std::move(e); }
};
}  // namespace

// Publishes the method under its name. The controller has no knowledge of this test type, so the
// name is its way to the label.
NG_TYPE(FakeLabel, Behaviour) { t.Method("SetEntry", &FakeLabel::SetEntry); }

namespace {
class PhoneTest : public GameInputFixture {
protected:
    PhoneController* phone = nullptr;
    PhoneButton *interact, *drop, *use, *colour;
    ButtonProbe* probe = nullptr;

    void SetUp() override {
        GameInputFixture::SetUp();
        // Registration has to come before RefreshText(), which needs to find "SetEntry" on the
        // label by name.
        NgRegister_FakeLabel();
        SceneObject* root = World::Get().CreateObject("phone");
        phone = root->AddComponent<PhoneController>();
        // Places each button under the phone's object, so the buttons and the controller form one
        // hierarchy.
        auto make = [&](const char* name) {
            return World::Get().CreateObject(name, &root->transform())->AddComponent<PhoneButton>();
        };
        interact = make("interact");
        drop = make("drop");
        use = make("use");
        colour = make("colour");
        phone->interactButton.setRaw(interact);
        phone->dropButton.setRaw(drop);
        phone->useButton.setRaw(use);
        phone->changeColor.setRaw(colour);
        probe = World::Get().CreateObject("probe")->AddComponent<ButtonProbe>();
        probe->button = interact;
        // Lets the new components start; the frame recorded meanwhile is then thrown away so that
        // index 0 is the first frame of the test.
        Frame();
        probe->frames.clear();
    }
};
}  // namespace

TEST_F(PhoneTest, RegistersItself) { EXPECT_EQ(PhoneController::instance, phone); }

TEST_F(PhoneTest, APressIsSeenByTheFrameItArrivedInOnly) {
    // Sent between frames, so the flag has to wait for the next frame's updates and be cleared
    // after them. The four frames read: pressed and held, held, released, idle.
    interact->OnPointerDown(*Pointer(10, 10));
    Frame();
    Frame();
    interact->OnPointerUp(*Pointer(10, 10));
    Frame();
    Frame();
    EXPECT_EQ(probe->frames, (std::vector<Seen>{{true, false, true}, {false, false, true}, {false, true, false}, {false, false, false}}));
    EXPECT_EQ(logged, (std::vector<std::string>{"Button Pressed", "Button Released"}));
}

TEST_F(PhoneTest, PressAndReleaseInOneFrameSetBothFlagsAndNoHold) {
    interact->OnPointerDown(*Pointer(10, 10));
    // The release ends the hold but must not wipe the unseen press, so the one frame shows both
    // edges and no hold.
    interact->OnPointerUp(*Pointer(10, 10));
    Frame();
    EXPECT_EQ(probe->frames, (std::vector<Seen>{{true, true, false}}));
}

TEST_F(PhoneTest, DragCountsOnlyWhileAPointerIsDown) {
    // No pointer has gone down yet, so this must change no flag and write no log line. After the
    // press the same call logs the position with two decimals.
    interact->OnDrag(*Pointer(5, 6));
    EXPECT_FALSE(interact->isDragging);
    EXPECT_TRUE(logged.empty());
    interact->OnPointerDown(*Pointer(5, 6));
    interact->OnDrag(*Pointer(7.5f, 8.25f));
    EXPECT_TRUE(interact->isDragging);
    EXPECT_EQ(logged.back(), "Dragging at: (7.50, 8.25)");
}

TEST_F(PhoneTest, RelaseAllForgetsTheHoldButAFingerStillDownDragsAgain) {
    use->OnPointerDown(*Pointer(1, 1));
    interact->OnPointerDown(*Pointer(2, 2));
    // Clears the three flags but not the knowledge that a pointer is down. That is why the
    // OnDrag() further down, with no new press, sets isDragging again.
    phone->RelaseAll();
    for (PhoneButton* b : {use, interact}) {
        EXPECT_FALSE(b->wasPressed);
        EXPECT_FALSE(b->wasReleased);
        EXPECT_FALSE(b->isDragging);
    }
    Frame();
    EXPECT_EQ(probe->frames.back(), (Seen{false, false, false}));
    use->OnDrag(*Pointer(1, 3));
    EXPECT_TRUE(use->isDragging);
}

TEST_F(PhoneTest, RefreshTextPointsTheLabelsAtTheirEntries) {
    auto* zoom = World::Get().CreateObject("zoomLabel")->AddComponent<FakeLabel>();
    auto* act = World::Get().CreateObject("interactLabel")->AddComponent<FakeLabel>();
    phone->zoomText.setRaw(zoom);
    phone->interactText.setRaw(act);
    // With false the labels point at Drop and Throw, with true at Zoom and Interact. Both
    // directions are checked, so an entry has to be replaced and not just set once.
    phone->RefreshText(false);
    EXPECT_EQ(zoom->entry, "Drop");
    EXPECT_EQ(act->entry, "Throw");
    phone->RefreshText(true);
    EXPECT_EQ(zoom->entry, "Zoom");
    EXPECT_EQ(act->entry, "Interact");
}

struct DesktopCase {
    const char* name;
    std::function<void(int pad, bool down)> input;
    int button;  // 0 interact, 1 drop, 2 use, 3 change colour, -1 none
};

// Takes the phone fixture and runs it once for each input in the table.
class DesktopButtons : public PhoneTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopButtons, PressTheirOnScreenButton) {
    PhoneButton* buttons[] = {interact, drop, use, colour};
    ButtonProbe* probes[4];
    // Each button gets its own probe, so an input that also moved a neighbouring button would be
    // noticed.
    for (int i = 0; i < 4; ++i) {
        probes[i] = World::Get().CreateObject("probe")->AddComponent<ButtonProbe>();
        probes[i]->button = buttons[i];
    }
    const auto& c = GetParam();
    // Held for two frames and let go before the third, which gives each probe three entries:
    // pressed, held, released.
    c.input(pad, true);
    Frame();
    Frame();
    c.input(pad, false);
    Frame();
    const std::vector<Seen> pressedAndReleased = {{true, false, true}, {false, false, true}, {false, true, false}};
    const std::vector<Seen> untouched(3, Seen{false, false, false});
    // A case with button -1 matches no index, so all four buttons have to stay untouched.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(probes[i]->frames, i == c.button ? pressedAndReleased : untouched) << "button " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopButtons,
    ::testing::Values(
        DesktopCase{"LeftMouse", [](int, bool d) { InputDevices::InjectMouseButton(0, d); }, 0},
        DesktopCase{"GamepadSouth", [](int p, bool d) { InputDevices::InjectGamepadButton(p, GamepadButton::South, d); }, 0},
        DesktopCase{"RightMouse", [](int, bool d) { InputDevices::InjectMouseButton(1, d); }, 1},
        DesktopCase{"GamepadEast", [](int p, bool d) { InputDevices::InjectGamepadButton(p, GamepadButton::East, d); }, 1},
        DesktopCase{"KeyE", [](int, bool d) { InputDevices::InjectKey(KeyCode::E, d); }, 2},
        DesktopCase{"LeftShoulder", [](int p, bool d) { InputDevices::InjectGamepadButton(p, GamepadButton::LeftShoulder, d); }, 2},
        DesktopCase{"KeyR", [](int, bool d) { InputDevices::InjectKey(KeyCode::R, d); }, 3},
        DesktopCase{"GamepadNorth", [](int p, bool d) { InputDevices::InjectGamepadButton(p, GamepadButton::North, d); }, 3},
        DesktopCase{"MiddleMouse", [](int, bool d) { InputDevices::InjectMouseButton(2, d); }, -1},
        DesktopCase{"KeyQ", [](int, bool d) { InputDevices::InjectKey(KeyCode::Q, d); }, -1},
        DesktopCase{"GamepadWest", [](int p, bool d) { InputDevices::InjectGamepadButton(p, GamepadButton::West, d); }, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneTest, ADesktopTapWithinOneFrameIsAPressAndARelease) {
    // The button is already up when the frame runs. Looking at its state alone would miss the tap,
    // so the edges themselves have to be used.
    InputDevices::InjectMouseButton(0, true);
    InputDevices::InjectMouseButton(0, false);
    Frame();
    EXPECT_EQ(probe->frames, (std::vector<Seen>{{true, true, false}}));
}

TEST_F(PhoneTest, ReleasingOneOfTwoHeldInputsKeepsTheButtonHeld) {
    InputDevices::InjectMouseButton(0, true);
    InputDevices::InjectGamepadButton(pad, GamepadButton::South, true);
    Frame();
    // Mouse and gamepad both hold the interact button. Letting go of one leaves the other down, so
    // no release may be reported yet.
    InputDevices::InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(interact->isDragging);
    EXPECT_FALSE(interact->wasReleased);
}

TEST_F(PhoneTest, AHiddenButtonStillLosesItsOneFrameFlags) {
    // Components on an inactive object get no Update, so the one-frame flags cannot rely on the
    // button's own update to be cleared. The hold stays, because the mouse button is still down.
    interact->gameObject().SetActive(false);
    InputDevices::InjectMouseButton(0, true);
    Frame();
    EXPECT_TRUE(interact->wasPressed);
    Frame();
    EXPECT_FALSE(interact->wasPressed);
    EXPECT_TRUE(interact->isDragging);
}
