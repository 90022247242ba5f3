#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// A device control that a binding path names, resolved once when the asset loads so that
// reading it each frame costs no string work.
struct InputControl {
    enum class Kind {
        None,  // a device this platform never has (pen, XR controller, joystick)
        Key, AnyKey,
        MouseButton, MousePosition, MouseDelta, MouseScroll, MouseScrollX, MouseScrollY,
        PadButton, PadStick, PadStickX, PadStickY, PadStickUp, PadStickDown, PadStickLeft, PadStickRight,
        PadTrigger, PadDpad,
        TouchPosition, TouchPress, TouchDelta,
        PointerPosition, PointerPress, PointerDelta,
        Submit, Cancel,
    };
    enum class Type { Button, Axis, Vector2 };
    Kind kind = Kind::None;
    int index = 0;   // key, button, stick (0 left, 1 right), trigger, touch slot (-1 any)
    Type type = Type::Button;
    std::string path;

    // The value now; buttons and axes in x.
    Vector4 Read() const;
    // How far it is actuated: |x| for buttons and axes, the length for vectors.
    static float Actuation(const Vector4& v, Type t);
    // Resolves a binding path; false with a reason when the path names nothing known.
    static bool Resolve(const std::string& path, InputControl& out, std::string& error);
    // The device kind a control reads, for device lists and the "Keyboard&Mouse"-style groups.
    bool ReadsGamepad() const;
    bool ReadsKeyboardOrMouse() const;
};

// One interaction of an interaction list ("Hold(duration=0.4)"), read and checked as the
// asset format writes it. The actions of this game start, perform and cancel as their type
// says; an interaction is kept with its binding for tools and later use, not applied.
struct InputInteraction {
    std::string name;  // Press, Hold, Tap, SlowTap or MultiTap
    std::vector<std::pair<std::string, float>> parameters;
    // Parses a whole list ("" is an empty list); false with a reason naming the bad item.
    static bool ParseList(const std::string& text, std::vector<InputInteraction>& out, std::string& error);
};

// One processor of a processor list ("StickDeadzone(min=0.2,max=0.9)").
struct InputProcessor {
    enum class Kind { StickDeadzone, AxisDeadzone, NormalizeVector2, InvertVector2, ScaleVector2, Scale, Invert, Clamp, Normalize };
    Kind kind = Kind::StickDeadzone;
    float a = 0, b = 0;       // min/max, x/y or factor
    bool flagX = true, flagY = true;

    Vector4 Apply(const Vector4& v) const;
    // Parses a whole list ("" is an empty list); false with a reason naming the bad processor.
    static bool ParseList(const std::string& text, std::vector<InputProcessor>& out, std::string& error);
};
