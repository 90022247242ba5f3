#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

// Screen positions are in pixels of the drawable area, origin at the bottom left, y up.

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    Vector2 rawPosition;    // where the finger came down
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton {
    South, East, West, North,
    LeftShoulder, RightShoulder,
    Start, Select,
    LeftStickPress, RightStickPress,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Guide,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

constexpr int kGamepadButtonCount = int(GamepadButton::Count);
constexpr int kGamepadAxisCount = int(GamepadAxis::Count);
constexpr int kMouseButtonCount = 5;

// Stick axes are in [-1, 1] with y up; triggers in [0, 1].
struct Gamepad {
    int id = -1;
    std::string name;
    std::array<bool, kGamepadButtonCount> held{};
    std::array<bool, kGamepadButtonCount> down{};  // went down this frame
    std::array<bool, kGamepadButtonCount> up{};    // came up this frame
    std::array<float, kGamepadAxisCount> axes{};

    bool button(GamepadButton b) const { return held[int(b)]; }
    bool buttonDown(GamepadButton b) const { return down[int(b)]; }
    bool buttonUp(GamepadButton b) const { return up[int(b)]; }
    float axis(GamepadAxis a) const { return axes[int(a)]; }
    Vector2 leftStick() const { return {axes[0], axes[1]}; }
    Vector2 rightStick() const { return {axes[2], axes[3]}; }
    Vector2 dpad() const;
    // Any button, trigger or stick actuated past `threshold`.
    bool AnyControlPressed(float threshold = 0.5f) const;
};

struct KeyboardState {
    std::array<bool, kKeyCodeCount> held{}, down{}, up{};
    std::string text;  // typed this frame (UTF-8)
    bool anyDown = false;
};

struct MouseState {
    std::array<bool, kMouseButtonCount> held{}, down{}, up{};
    Vector2 position;
    Vector2 delta;   // motion this frame, also while the cursor is locked
    Vector2 scroll;  // wheel this frame, one unit a notch, y up
};

// One device event after translation from SDL. Injected events take exactly this form.
struct InputEvent {
    enum class Type { Key, Text, MouseButton, MouseMove, MouseDelta, MouseWheel,
                      GamepadAdded, GamepadRemoved, GamepadButton, GamepadAxis, Touch };
    Type type = Type::Key;
    int code = 0;     // key, mouse button, gamepad button or axis, finger id
    int device = 0;   // gamepad id
    bool down = false;
    float value = 0;
    Vector2 vec;      // position, delta or wheel
    TouchPhase phase = TouchPhase::Began;
    std::string text; // typed text, gamepad name
};

// Device state for this frame. Events (from SDL or injected) are queued and applied at the start
// of the next frame by the input system, so every frame sees one consistent snapshot.
class InputDevices {
public:
    static void InjectKey(KeyCode key, bool down);
    static void InjectText(const std::string& utf8);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(const Vector2& position);
    static void InjectMouseMotion(const Vector2& delta);
    static void InjectMouseWheel(const Vector2& delta);
    // Returns the new gamepad's id.
    static int InjectGamepadAdded(const std::string& name = "Virtual Gamepad");
    static void InjectGamepadRemoved(int id);
    static void InjectGamepadButton(int id, GamepadButton button, bool down);
    static void InjectGamepadAxis(int id, GamepadAxis axis, float value);
    static void InjectTouch(int fingerId, TouchPhase phase, const Vector2& position);
    static void Post(const InputEvent& e);

    static const KeyboardState& keyboard();
    static const MouseState& mouse();
    // Connected gamepads in connection order; the first is the active one.
    static const std::vector<Gamepad>& gamepads();
    static const Gamepad* current();
    static const Gamepad* gamepad(int id);
    static const std::vector<Touch>& touches();

    // Frame driving (the input system calls these).
    static void BeginFrame();
    static bool PopEvent(InputEvent& e);
    static void Apply(const InputEvent& e);
    // Releases everything held, as when the window loses focus.
    static void ReleaseAll();
    // Forgets all devices and queued events (tests).
    static void Reset();
    static int NewVirtualGamepadId();
};
