/*
 * Turns the text of a binding into data that can be evaluated, and evaluates it against the
 * current device state. Resolve parses a control path into a kind, an index and a value type; Read
 * later switches on that kind and polls InputDevices, so it needs a control that Resolve accepted.
 * Values travel as a Vector4 whatever their type, with buttons and axes in x and 2D controls in x
 * and y. The two ParseList functions share one small parser for lists with parameters, and
 * InputProcessor::Apply then changes a value by one parsed processor. Parse failures come back as
 * false plus a message.
 */
#include "engine/input/InputControl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/input/InputDevices.h"

namespace {
// Null when there is no current gamepad, so each use in Read checks it and falls back to zero.
const Gamepad* Pad() { return InputDevices::current(); }

// A negative slot means "whichever touch is active": the first live one, or the front entry if all
// have finished, so a position can still be read as the finger lifts. A slot of 0 or more is a
// place in the touch list, not a finger id, and may return a finished touch. Null when there is no
// such entry.
const Touch* TouchAt(int slot) {
    auto& ts = InputDevices::touches();
    if (slot < 0) {
        for (auto& t : ts)
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
        return ts.empty() ? nullptr : &ts.front();
    }
    return slot < int(ts.size()) ? &ts[slot] : nullptr;
}

// Unlike TouchAt, a finished touch does not count here, so a press ends in the phase Ended or
// Canceled even while the touch is still listed.
bool TouchDown(int slot) {
    auto& ts = InputDevices::touches();
    auto live = [](const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; };
    if (slot < 0) return std::any_of(ts.begin(), ts.end(), live);
    return slot < int(ts.size()) && live(ts[slot]);
}

Vector4 V(float x, float y = 0) { return Vector4(x, y, 0, 0); }
Vector4 V(const Vector2& v) { return Vector4(v.x, v.y, 0, 0); }

// tolower is undefined for negative char values, hence the cast to unsigned char first.
std::string Lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct PadButtonName {
    const char* name;
    GamepadButton button;
};
// Control names as they stand after "<Gamepad>/", matched with case. The dpad directions are
// listed as buttons, while plain "dpad" is resolved separately as a Vector2.
const PadButtonName kPadButtons[] = {
    {"buttonSouth", GamepadButton::South}, {"buttonEast", GamepadButton::East},
    {"buttonWest", GamepadButton::West}, {"buttonNorth", GamepadButton::North},
    {"leftShoulder", GamepadButton::LeftShoulder}, {"rightShoulder", GamepadButton::RightShoulder},
    {"start", GamepadButton::Start}, {"select", GamepadButton::Select},
    {"leftStickPress", GamepadButton::LeftStickPress}, {"rightStickPress", GamepadButton::RightStickPress},
    {"dpad/up", GamepadButton::DpadUp}, {"dpad/down", GamepadButton::DpadDown},
    {"dpad/left", GamepadButton::DpadLeft}, {"dpad/right", GamepadButton::DpadRight},
};

// Fills kind, index and type for a gamepad control. The button table has to come before the stick
// loop, because "leftStickPress" also starts with "leftStick". On false, `out` may already hold a
// stick's index and type.
bool ResolveGamepad(const std::string& c, InputControl& out) {
    using K = InputControl::Kind;
    using T = InputControl::Type;
    for (auto& b : kPadButtons)
        if (c == b.name) {
            out.kind = K::PadButton;
            out.index = int(b.button);
            out.type = T::Button;
            return true;
        }
    if (c == "dpad") {
        out.kind = K::PadDpad;
        out.type = T::Vector2;
        return true;
    }
    if (c == "leftTrigger" || c == "rightTrigger") {
        out.kind = K::PadTrigger;
        out.index = c == "leftTrigger" ? 0 : 1;
        out.type = T::Axis;
        return true;
    }
    // Index 0 is the left stick and 1 the right, as Read expects. "rightStick/up" skips the first
    // pass, then leaves the rest "/up" with index 1 and kind PadStickUp.
    for (int stick = 0; stick < 2; ++stick) {
        std::string base = stick == 0 ? "leftStick" : "rightStick";
        if (c.rfind(base, 0) != 0) continue;
        std::string rest = c.substr(base.size());
        out.index = stick;
        // The single directions are axes, not buttons, so a half-pushed stick keeps its partial
        // value.
        out.type = T::Axis;
        if (rest.empty()) { out.kind = K::PadStick; out.type = T::Vector2; return true; }
        if (rest == "/x") { out.kind = K::PadStickX; return true; }
        if (rest == "/y") { out.kind = K::PadStickY; return true; }
        if (rest == "/up") { out.kind = K::PadStickUp; return true; }
        if (rest == "/down") { out.kind = K::PadStickDown; return true; }
        if (rest == "/left") { out.kind = K::PadStickLeft; return true; }
        if (rest == "/right") { out.kind = K::PadStickRight; return true; }
    }
    return false;
}

bool ResolveMouse(const std::string& c, InputControl& out) {
    using K = InputControl::Kind;
    using T = InputControl::Type;
    // "press" is a second name for the left button, so both give index 0.
    static const std::pair<const char*, int> buttons[] = {
        {"leftButton", 0}, {"rightButton", 1}, {"middleButton", 2}, {"backButton", 3}, {"forwardButton", 4}, {"press", 0}};
    for (auto& [n, b] : buttons)
        if (c == n) { out.kind = K::MouseButton; out.index = b; out.type = T::Button; return true; }
    if (c == "position") { out.kind = K::MousePosition; out.type = T::Vector2; return true; }
    if (c == "delta") { out.kind = K::MouseDelta; out.type = T::Vector2; return true; }
    if (c == "scroll") { out.kind = K::MouseScroll; out.type = T::Vector2; return true; }
    if (c == "scroll/x") { out.kind = K::MouseScrollX; out.type = T::Axis; return true; }
    if (c == "scroll/y") { out.kind = K::MouseScrollY; out.type = T::Axis; return true; }
    return false;
}

bool ResolveTouch(const std::string& c, InputControl& out) {
    using K = InputControl::Kind;
    using T = InputControl::Type;
    std::string control = c;
    int slot = -1;
    if (c.rfind("touch*/", 0) == 0) {
        control = c.substr(7);
    } else if (c.rfind("primaryTouch/", 0) == 0) {
        control = c.substr(13);
    } else if (c.size() > 6 && c.rfind("touch", 0) == 0 && std::isdigit(static_cast<unsigned char>(c[5]))) {
        size_t slash = c.find('/');
        if (slash == std::string::npos) return false;
        slot = std::atoi(c.substr(5, slash - 5).c_str());
        // Slots run from 0 to 9, so "touch12/press" is refused here.
        if (slot < 0 || slot > 9) return false;
        control = c.substr(slash + 1);
    }
    out.index = slot;
    if (control == "position") { out.kind = K::TouchPosition; out.type = T::Vector2; return true; }
    if (control == "delta") { out.kind = K::TouchDelta; out.type = T::Vector2; return true; }
    // A tap is a short press; the action's own type decides what it does with it.
    if (control == "press" || control == "tap") { out.kind = K::TouchPress; out.type = T::Button; return true; }
    return false;
}
}  // namespace

// Submit and Cancel appear both here and in ReadsKeyboardOrMouse, because Read checks both sources
// for them.
bool InputControl::ReadsGamepad() const {
    switch (kind) {
    case Kind::PadButton: case Kind::PadStick: case Kind::PadStickX: case Kind::PadStickY: case Kind::PadStickUp:
    case Kind::PadStickDown: case Kind::PadStickLeft: case Kind::PadStickRight: case Kind::PadTrigger: case Kind::PadDpad:
    case Kind::Submit: case Kind::Cancel:
        return true;
    default:
        return false;
    }
}

// The Pointer kinds count as mouse input although Read also takes them from touch. The Touch kinds
// are in neither group.
bool InputControl::ReadsKeyboardOrMouse() const {
    switch (kind) {
    case Kind::Key: case Kind::AnyKey: case Kind::MouseButton: case Kind::MousePosition: case Kind::MouseDelta:
    case Kind::MouseScroll: case Kind::MouseScrollX: case Kind::MouseScrollY: case Kind::PointerPosition:
    case Kind::PointerPress: case Kind::PointerDelta: case Kind::Submit: case Kind::Cancel:
        return true;
    default:
        return false;
    }
}

bool InputControl::Resolve(const std::string& path, InputControl& out, std::string& error) {
    out = InputControl();
    out.path = path;
    if (path.rfind("*/{", 0) == 0 && path.back() == '}') {
        std::string usage = path.substr(3, path.size() - 4);
        if (usage == "Submit") { out.kind = Kind::Submit; return true; }
        if (usage == "Cancel") { out.kind = Kind::Cancel; return true; }
        error = "unknown usage \"" + usage + "\"";
        return false;
    }
    if (path.empty() || path[0] != '<') {
        error = "a control path starts with <Device>";
        return false;
    }
    size_t close = path.find('>');
    // Something must follow the '>', which also keeps the reads at close + 1 and the substr at
    // close + 2 within range.
    if (close == std::string::npos || close + 1 >= path.size()) {
        error = "bad control path \"" + path + "\"";
        return false;
    }
    std::string layout = path.substr(1, close - 1);
    std::string control = path.substr(close + 2);
    // "<Gamepad>{Player1}/leftStick": a usage picks one of several such devices; this game
    // reads the one it has.
    if (size_t usageEnd = path.find('}', close); path[close + 1] == '{' && usageEnd != std::string::npos &&
                                                 usageEnd + 1 < path.size() && path[usageEnd + 1] == '/') {
        // In "<Gamepad>{Player1}/leftStick" the '>' is at 8 and the '}' at 17, so the control
        // starts at 19. A brace that is unclosed or not followed by '/' fails this test and ends
        // in the error branch below.
        control = path.substr(usageEnd + 2);
    } else if (path[close + 1] != '/') {
        error = "bad control path \"" + path + "\"";
        return false;
    }
    bool ok = false;
    if (layout == "Gamepad") {
        ok = ResolveGamepad(control, out);
    } else if (layout == "Keyboard") {
        if (control == "anyKey") {
            out.kind = Kind::AnyKey;
            ok = true;
        } else if (KeyCode k = KeyFromControlName(control); k != KeyCode::None) {
            // The key code itself becomes the index, which Read uses directly in the keyboard's
            // held array.
            out.kind = Kind::Key;
            out.index = int(k);
            ok = true;
        }
    } else if (layout == "Mouse") {
        ok = ResolveMouse(control, out);
    } else if (layout == "Touchscreen") {
        ok = ResolveTouch(control, out);
    } else if (layout == "Pointer") {
        if (control == "position") { out.kind = Kind::PointerPosition; out.type = Type::Vector2; ok = true; }
        else if (control == "delta") { out.kind = Kind::PointerDelta; out.type = Type::Vector2; ok = true; }
        else if (control == "press") { out.kind = Kind::PointerPress; ok = true; }
    } else if (layout == "Pen" || layout == "XRController" || layout == "Joystick" || layout == "TrackedDevice" ||
               layout == "XRHMD") {
        // Devices this game never sees: the binding is kept and simply never actuates.
        out.kind = Kind::None;
        out.type = Type::Vector2;
        // Returns before the check on `ok`, so any control name is accepted for these devices.
        return true;
    } else {
        error = "unknown device \"<" + layout + ">\"";
        return false;
    }
    if (!ok) error = "unknown control \"" + control + "\" on <" + layout + ">";
    return ok;
}

// Polls the control's present value and keeps no state between calls. A missing gamepad or touch
// reads as zero rather than as an error. For kinds that use one, `index` selects the key, button,
// stick, trigger or touch slot, and is not checked against the key and button arrays here.
Vector4 InputControl::Read() const {
    const Gamepad* pad = Pad();
    auto& kb = InputDevices::keyboard();
    auto& mouse = InputDevices::mouse();
    switch (kind) {
    case Kind::None:
        return Vector4();
    case Kind::Key:
        return V(kb.held[index] ? 1.f : 0.f);
    case Kind::AnyKey:
        // Scans just the entries below Mouse0, so codes from Mouse0 upwards do not count as keys.
        return V(std::find(kb.held.begin(), kb.held.begin() + int(KeyCode::Mouse0), true) != kb.held.begin() + int(KeyCode::Mouse0) ? 1.f : 0.f);
    case Kind::MouseButton:
        return V(mouse.held[index] ? 1.f : 0.f);
    case Kind::MousePosition:
        return V(mouse.position);
    case Kind::MouseDelta:
        return V(mouse.delta);
    case Kind::MouseScroll:
        return V(mouse.scroll);
    case Kind::MouseScrollX:
        return V(mouse.scroll.x);
    case Kind::MouseScrollY:
        return V(mouse.scroll.y);
    case Kind::PadButton:
        return V(pad && pad->held[index] ? 1.f : 0.f);
    case Kind::PadStick:
        return pad ? V(index == 0 ? pad->leftStick() : pad->rightStick()) : Vector4();
    case Kind::PadStickX:
    case Kind::PadStickY:
    case Kind::PadStickUp:
    case Kind::PadStickDown:
    case Kind::PadStickLeft:
    case Kind::PadStickRight: {
        if (!pad) return Vector4();
        // Each direction is one half of an axis, made positive. With s.y at -0.4, PadStickDown
        // gives 0.4 and PadStickUp gives 0.
        Vector2 s = index == 0 ? pad->leftStick() : pad->rightStick();
        switch (kind) {
        case Kind::PadStickX: return V(s.x);
        case Kind::PadStickY: return V(s.y);
        case Kind::PadStickUp: return V(std::max(0.f, s.y));
        case Kind::PadStickDown: return V(std::max(0.f, -s.y));
        case Kind::PadStickLeft: return V(std::max(0.f, -s.x));
        default: return V(std::max(0.f, s.x));
        }
    }
    case Kind::PadTrigger:
        return V(pad ? pad->axes[index == 0 ? int(GamepadAxis::LeftTrigger) : int(GamepadAxis::RightTrigger)] : 0.f);
    case Kind::PadDpad:
        return pad ? V(pad->dpad()) : Vector4();
    case Kind::TouchPosition: {
        const Touch* t = TouchAt(index);
        return t ? V(t->position) : Vector4();
    }
    case Kind::TouchDelta: {
        const Touch* t = TouchAt(index);
        return t ? V(t->deltaPosition) : Vector4();
    }
    case Kind::TouchPress:
        return V(TouchDown(index) ? 1.f : 0.f);
    case Kind::PointerPosition:
        // Touch comes before the mouse as long as the list has an entry, even a finished one; the
        // mouse position is used once the list is empty.
        if (const Touch* t = TouchAt(-1)) return V(t->position);
        return V(mouse.position);
    case Kind::PointerDelta:
        if (const Touch* t = TouchAt(-1)) return V(t->deltaPosition);
        return V(mouse.delta);
    case Kind::PointerPress:
        // Either source can hold the press, and it ends when both are up. TouchDown ignores
        // finished touches, so a lingering entry does not prolong it.
        return V(mouse.held[0] || TouchDown(-1) ? 1.f : 0.f);
    case Kind::Submit:
        return V(kb.held[int(KeyCode::Return)] || kb.held[int(KeyCode::KeypadEnter)] ||
                 (pad && pad->button(GamepadButton::South)) ? 1.f : 0.f);
    case Kind::Cancel:
        return V(kb.held[int(KeyCode::Escape)] || (pad && pad->button(GamepadButton::East)) ? 1.f : 0.f);
    }
    return Vector4();
}

// Reduces a value to how far the control is moved, regardless of direction. A Vector2 of (0.6,
// 0.8) gives 1, and an axis at -0.7 gives 0.7. The other types look at x alone.
float InputControl::Actuation(const Vector4& v, Type t) {
    if (t == Type::Vector2) return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
    return std::fabs(v.x);
}

namespace {
// Splits "a=1,b=2" into pairs and appends them to `out`. Keys become lower case, so callers must
// compare them in lower case; values stay as written. An empty body is valid and gives no pairs,
// while an item without '=' or without a key fails.
bool ParseParams(const std::string& body, std::vector<std::pair<std::string, std::string>>& out) {
    size_t i = 0;
    while (i < body.size()) {
        size_t comma = body.find(',', i);
        std::string item = body.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) return false;
        out.emplace_back(Lower(item.substr(0, eq)), item.substr(eq + 1));
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    return true;
}

bool ParseFloat(const std::string& s, float& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    // The whole string has to be used up, so "0.5x" fails. `v` is overwritten even then.
    return end && *end == 0;
}

bool ParseBool(const std::string& s, bool& v) {
    std::string l = Lower(s);
    if (l == "true" || l == "1") { v = true; return true; }
    if (l == "false" || l == "0") { v = false; return true; }
    return false;
}
}  // namespace

namespace {
struct ListItem {
    std::string text, name;
    std::vector<std::pair<std::string, std::string>> params;
};

// "Name(a=1,b=2),Other" as the asset writes processor and interaction lists; `what` names
// the kind of item for the error.
bool ParseItems(const std::string& text, const char* what, std::vector<ListItem>& out, std::string& error) {
    size_t i = 0;
    while (i < text.size()) {
        // Split at top-level separators; commas inside parentheses belong to parameters.
        size_t j = i;
        // The depth keeps "Clamp(min=0,max=1);Invert" to two items: the comma lies at depth 1,
        // while the ';' lies at depth 0.
        int depth = 0;
        while (j < text.size() && !(depth == 0 && (text[j] == ',' || text[j] == ';'))) {
            if (text[j] == '(') ++depth;
            if (text[j] == ')') --depth;
            ++j;
        }
        ListItem item;
        item.text = text.substr(i, j - i);
        i = j + 1;
        // Stray separators are tolerated: "Invert,,Scale" gives two items.
        if (item.text.empty()) continue;
        item.name = item.text;
        std::string body;
        size_t open = item.text.find('(');
        if (open != std::string::npos) {
            if (item.text.back() != ')') {
                error = std::string("bad ") + what + " \"" + item.text + "\"";
                return false;
            }
            item.name = item.text.substr(0, open);
            // Takes what lies between the parentheses: "Scale(factor=2)" has its '(' at 5 and a
            // length of 15, so 8 characters from position 6 give "factor=2". An item without
            // parentheses keeps an empty body.
            body = item.text.substr(open + 1, item.text.size() - open - 2);
        }
        if (!ParseParams(body, item.params)) {
            error = std::string("bad parameters in ") + what + " \"" + item.text + "\"";
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}
}  // namespace

// Replaces `out` with the processors in `text`, in the order written. Names and parameter names
// ignore case. An empty text is valid and gives an empty list; on an error, the processors parsed
// before the bad one remain in `out`.
bool InputProcessor::ParseList(const std::string& text, std::vector<InputProcessor>& out, std::string& error) {
    out.clear();
    std::vector<ListItem> items;
    if (!ParseItems(text, "processor", items, error)) return false;
    for (const ListItem& item : items) {
        const std::string& name = item.name;
        const auto& params = item.params;
        InputProcessor p;
        std::string lname = Lower(name);
        std::vector<std::string> allowed;
        if (lname == "stickdeadzone" || lname == "axisdeadzone") {
            p.kind = lname == "stickdeadzone" ? Kind::StickDeadzone : Kind::AxisDeadzone;
            // Defaults are set before the parameters are read, so an asset may give just one of
            // the two bounds and keep the other.
            p.a = 0.125f;
            p.b = 0.925f;
            allowed = {"min", "max"};
        } else if (lname == "normalizevector2") {
            p.kind = Kind::NormalizeVector2;
        } else if (lname == "invertvector2") {
            p.kind = Kind::InvertVector2;
            allowed = {"invertx", "inverty"};
        } else if (lname == "scalevector2") {
            p.kind = Kind::ScaleVector2;
            // A scale starts at 1, so an axis the asset leaves out passes through unchanged.
            p.a = p.b = 1;
            allowed = {"x", "y"};
        } else if (lname == "scale") {
            p.kind = Kind::Scale;
            p.a = 1;
            allowed = {"factor"};
        } else if (lname == "invert") {
            p.kind = Kind::Invert;
        } else if (lname == "clamp") {
            p.kind = Kind::Clamp;
            p.a = 0;
            p.b = 1;
            allowed = {"min", "max"};
        } else if (lname == "normalize") {
            p.kind = Kind::Normalize;
            p.a = 0;
            p.b = 1;
            allowed = {"min", "max"};
        } else {
            error = "unknown processor \"" + name + "\"";
            return false;
        }
        for (auto& [k, v] : params) {
            // `allowed` is written in lower case to match the keys from ParseParams. This check
            // must come before the assignment below, whose last branch takes whatever key is left.
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) {
                error = "processor \"" + name + "\" has no parameter \"" + k + "\"";
                return false;
            }
            bool ok = true;
            if (k == "invertx") ok = ParseBool(v, p.flagX);
            else if (k == "inverty") ok = ParseBool(v, p.flagY);
            else if (k == "min" || k == "x" || k == "factor") ok = ParseFloat(v, p.a);
            else ok = ParseFloat(v, p.b);
            if (!ok) {
                error = "bad value \"" + v + "\" for " + k + " in processor \"" + name + "\"";
                return false;
            }
        }
        // Order matters to the result: for 0.8, "Scale(factor=2),Clamp" applied in turn gives 1,
        // while the reverse gives 1.6.
        out.push_back(p);
    }
    return true;
}

// Works like the processor list, but keeps each interaction as a name with its given parameters.
// Defaults are not filled in, so a parameter missing from the text is missing from the result too.
bool InputInteraction::ParseList(const std::string& text, std::vector<InputInteraction>& out, std::string& error) {
    out.clear();
    std::vector<ListItem> items;
    if (!ParseItems(text, "interaction", items, error)) return false;
    // The interactions the asset format has and the parameters each takes.
    static const std::pair<const char*, std::vector<std::string>> kKnown[] = {
        {"Press", {"pressPoint", "behavior"}},
        {"Hold", {"duration", "pressPoint"}},
        {"Tap", {"duration", "pressPoint"}},
        {"SlowTap", {"duration", "pressPoint"}},
        {"MultiTap", {"tapTime", "tapDelay", "tapCount", "pressPoint"}},
    };
    for (const ListItem& item : items) {
        const std::vector<std::string>* allowed = nullptr;
        InputInteraction in;
        for (auto& [name, params] : kKnown)
            if (Lower(name) == Lower(item.name)) {
                // Stores the table's spelling, so "slowtap" is kept as "SlowTap". Parameter names
                // get the same treatment below.
                in.name = name;
                // The pointer stays valid because kKnown is static.
                allowed = &params;
            }
        if (!allowed) {
            error = "unknown interaction \"" + item.name + "\" (Press, Hold, Tap, SlowTap or MultiTap)";
            return false;
        }
        for (auto& [k, v] : item.params) {
            // The table has mixed case but ParseParams lowered `k`, so just the table side needs
            // lowering.
            auto known = std::find_if(allowed->begin(), allowed->end(), [&](const std::string& a) { return Lower(a) == k; });
            float value = 0;
            if (known == allowed->end()) {
                error = "interaction \"" + in.name + "\" has no parameter \"" + k + "\"";
                return false;
            }
            // strtof also accepts "inf" and "nan", which would pass ParseFloat; isfinite stops
            // them.
            if (!ParseFloat(v, value) || !std::isfinite(value) || value < 0) {
                error = "bad value \"" + v + "\" for " + *known + " in interaction \"" + in.name + "\"";
                return false;
            }
            in.parameters.emplace_back(*known, value);
        }
        out.push_back(std::move(in));
    }
    return true;
}

// Applies this one processor and returns the new value without changing the input. The scalar
// kinds work on x and pass the other components on, except AxisDeadzone, which zeroes them.
Vector4 InputProcessor::Apply(const Vector4& v) const {
    switch (kind) {
    case Kind::StickDeadzone: {
        float mag = std::sqrt(v.x * v.x + v.y * v.y);
        // The zero test matters when min is 0: a centred stick would otherwise divide by zero
        // below.
        if (mag < a || mag == 0) return Vector4();
        // Rescales the range from min to max onto 0 to 1, so the value does not jump at the edge
        // of the dead zone. With the defaults, a length of 0.525 becomes 0.4 / 0.8 = 0.5.
        float adjusted = mag > b ? 1.f : (mag - a) / (b - a);
        // Scaling x and y by the same factor changes the length and keeps the direction.
        float s = adjusted / mag;
        return Vector4(v.x * s, v.y * s, 0, 0);
    }
    case Kind::AxisDeadzone: {
        float m = std::fabs(v.x);
        if (m < a) return Vector4();
        float adjusted = m > b ? 1.f : (m - a) / (b - a);
        // The rescaling used the absolute value, so the sign is put back here: -0.525 becomes -0.5
        // with the defaults.
        return Vector4(v.x < 0 ? -adjusted : adjusted, 0, 0, 0);
    }
    case Kind::NormalizeVector2: {
        float mag = std::sqrt(v.x * v.x + v.y * v.y);
        // A zero vector has no direction, so it stays zero instead of being divided by its length.
        return mag > 0 ? Vector4(v.x / mag, v.y / mag, 0, 0) : Vector4();
    }
    case Kind::InvertVector2:
        return Vector4(flagX ? -v.x : v.x, flagY ? -v.y : v.y, v.z, v.w);
    case Kind::ScaleVector2:
        return Vector4(v.x * a, v.y * b, v.z, v.w);
    case Kind::Scale:
        return Vector4(v.x * a, v.y, v.z, v.w);
    case Kind::Invert:
        return Vector4(-v.x, v.y, v.z, v.w);
    case Kind::Clamp:
        return Vector4(std::clamp(v.x, a, b), v.y, v.z, v.w);
    case Kind::Normalize:
        // Maps min to 0 and max to 1 without clamping: with min=-1 and max=1, 0 gives 0.5 and 3
        // gives 2. Equal bounds give 0 rather than a division by zero.
        return Vector4(b != a ? (v.x - a) / (b - a) : 0.f, v.y, v.z, v.w);
    }
    return v;
}
