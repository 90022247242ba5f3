/*
 * Holds the keyboard, mouse, gamepad and touch state of one frame in a single shared State, next
 * to the queue of events that will change it. The Inject methods only fill in an InputEvent and
 * Post it; the state moves when an event is popped and handed to Apply. A frame runs as
 * BeginFrame, then PopEvent and Apply until the queue is empty, then reading. BeginFrame must come
 * first, since it clears the last frame's edges, deltas and ended touches. ReleaseAll and Reset
 * skip the queue and change the state at once.
 */
#include "engine/input/InputDevices.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {
struct FingerEnd {
    int fingerId;
    TouchPhase phase;
};

struct State {
    KeyboardState keyboard;
    MouseState mouse;
    std::vector<Gamepad> gamepads;
    std::vector<Touch> touches;
    std::vector<FingerEnd> deferredEnds;  // fingers that came down and up within one frame
    std::deque<InputEvent> queue;
    // Virtual ids start at 1048576, far above the small instance ids SDL counts up from zero, so a
    // virtual pad does not collide with a real one.
    int nextVirtualPad = 1 << 20;
};

// Built on first use, so a call made during static initialisation elsewhere still finds it
// constructed.
State& S() {
    static State s;
    return s;
}

// The pointer leads into the vector and may dangle once a pad is added or removed, so look the pad
// up again by id instead of keeping it.
Gamepad* FindPad(int id) {
    for (auto& g : S().gamepads)
        if (g.id == id) return &g;
    return nullptr;
}

Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Code 0 and codes out of range are dropped. Edges are set only when the held state changes, so a
// repeated press adds no second down. A press and release within one frame leave held false with
// both down and up true.
void SetKey(KeyCode key, bool down) {
    int k = int(key);
    if (k <= 0 || k >= kKeyCodeCount) return;
    auto& kb = S().keyboard;
    if (kb.held[k] == down) return;
    kb.held[k] = down;
    if (down) {
        kb.down[k] = true;
        kb.anyDown = true;
    } else {
        kb.up[k] = true;
    }
}

void SetMouseButton(int b, bool down) {
    if (b < 0 || b >= kMouseButtonCount) return;
    auto& m = S().mouse;
    if (m.held[b] == down) return;
    m.held[b] = down;
    (down ? m.down : m.up)[b] = true;
    // The legacy key queries also answer for Mouse0..Mouse4.
    SetKey(KeyCode(int(KeyCode::Mouse0) + b), down);
}
}  // namespace

// Opposite directions cancel, so left and right together give x = 0. Diagonals are not normalised:
// right and up give (1, 1).
Vector2 Gamepad::dpad() const {
    return {float(button(GamepadButton::DpadRight)) - float(button(GamepadButton::DpadLeft)),
            float(button(GamepadButton::DpadUp)) - float(button(GamepadButton::DpadDown))};
}

bool Gamepad::AnyControlPressed(float threshold) const {
    for (bool b : held)
        if (b) return true;
    if (axes[4] >= threshold || axes[5] >= threshold) return true;
    // The stick's length counts, not each axis: 0.4 on both x and y gives about 0.57, which passes
    // the default threshold of 0.5.
    return leftStick().magnitude() >= threshold || rightStick().magnitude() >= threshold;
}

void InputDevices::Post(const InputEvent& e) { S().queue.push_back(e); }

void InputDevices::InjectKey(KeyCode key, bool down) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.code = int(key);
    e.down = down;
    Post(e);
}

void InputDevices::InjectText(const std::string& utf8) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = utf8;
    Post(e);
}

void InputDevices::InjectMouseButton(int button, bool down) {
    InputEvent e;
    e.type = InputEvent::Type::MouseButton;
    e.code = button;
    e.down = down;
    Post(e);
}

void InputDevices::InjectMousePosition(const Vector2& position) {
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.vec = position;
    Post(e);
}

void InputDevices::InjectMouseMotion(const Vector2& delta) {
    InputEvent e;
    e.type = InputEvent::Type::MouseDelta;
    e.vec = delta;
    Post(e);
}

void InputDevices::InjectMouseWheel(const Vector2& delta) {
    InputEvent e;
    e.type = InputEvent::Type::MouseWheel;
    e.vec = delta;
    Post(e);
}

int InputDevices::NewVirtualGamepadId() { return S().nextVirtualPad++; }

// The id is valid at once, but gamepad(id) gives null until the queued event is applied. Button
// and axis events posted after this call still find the pad, because the queue keeps their order.
int InputDevices::InjectGamepadAdded(const std::string& name) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadAdded;
    e.device = NewVirtualGamepadId();
    e.text = name;
    Post(e);
    return e.device;
}

void InputDevices::InjectGamepadRemoved(int id) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadRemoved;
    e.device = id;
    Post(e);
}

void InputDevices::InjectGamepadButton(int id, GamepadButton button, bool down) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadButton;
    e.device = id;
    e.code = int(button);
    e.down = down;
    Post(e);
}

void InputDevices::InjectGamepadAxis(int id, GamepadAxis axis, float value) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadAxis;
    e.device = id;
    e.code = int(axis);
    e.value = value;
    Post(e);
}

void InputDevices::InjectTouch(int fingerId, TouchPhase phase, const Vector2& position) {
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.code = fingerId;
    e.phase = phase;
    e.vec = position;
    Post(e);
}

const KeyboardState& InputDevices::keyboard() { return S().keyboard; }
const MouseState& InputDevices::mouse() { return S().mouse; }
const std::vector<Gamepad>& InputDevices::gamepads() { return S().gamepads; }
const Gamepad* InputDevices::current() { return S().gamepads.empty() ? nullptr : &S().gamepads.front(); }
const Gamepad* InputDevices::gamepad(int id) { return FindPad(id); }
const std::vector<Touch>& InputDevices::touches() { return S().touches; }

void InputDevices::BeginFrame() {
    auto& s = S();
    s.keyboard.down.fill(false);
    s.keyboard.up.fill(false);
    s.keyboard.text.clear();
    s.keyboard.anyDown = false;
    s.mouse.down.fill(false);
    s.mouse.up.fill(false);
    s.mouse.delta = Vector2();
    s.mouse.scroll = Vector2();
    for (auto& g : s.gamepads) {
        g.down.fill(false);
        g.up.fill(false);
    }
    // Ended touches stayed readable for the frame just over and go now. This must precede the
    // deferred ends below, or a finger given its end phase there would vanish before a frame saw
    // it.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }
    // Runs after the reset to Stationary, which would otherwise overwrite the end phase.
    for (auto& d : s.deferredEnds)
        if (Touch* t = FindTouch(d.fingerId)) t->phase = d.phase;
    s.deferredEnds.clear();
}

bool InputDevices::PopEvent(InputEvent& e) {
    auto& q = S().queue;
    if (q.empty()) return false;
    e = std::move(q.front());
    q.pop_front();
    return true;
}

void InputDevices::Apply(const InputEvent& e) {
    auto& s = S();
    switch (e.type) {
    case InputEvent::Type::Key:
        SetKey(KeyCode(e.code), e.down);
        break;
    case InputEvent::Type::Text:
        s.keyboard.text += e.text;
        break;
    case InputEvent::Type::MouseButton:
        SetMouseButton(e.code, e.down);
        break;
    case InputEvent::Type::MouseMove:
        // Each move adds its own step, so going from x = 100 to 110 and then 125 leaves a delta of
        // 25. The difference has to be taken before the position is overwritten.
        s.mouse.delta += e.vec - s.mouse.position;
        s.mouse.position = e.vec;
        break;
    case InputEvent::Type::MouseDelta:
        s.mouse.delta += e.vec;
        break;
    case InputEvent::Type::MouseWheel:
        s.mouse.scroll += e.vec;
        break;
    case InputEvent::Type::GamepadAdded:
        if (!FindPad(e.device)) {
            Gamepad g;
            g.id = e.device;
            g.name = e.text;
            s.gamepads.push_back(g);
        }
        break;
    case InputEvent::Type::GamepadRemoved:
        // If the first pad goes, the next one in the list becomes current().
        std::erase_if(s.gamepads, [&](const Gamepad& g) { return g.id == e.device; });
        break;
    case InputEvent::Type::GamepadButton:
        if (Gamepad* g = FindPad(e.device); g && e.code >= 0 && e.code < kGamepadButtonCount) {
            if (g->held[e.code] != e.down) {
                g->held[e.code] = e.down;
                (e.down ? g->down : g->up)[e.code] = true;
            }
        }
        break;
    case InputEvent::Type::GamepadAxis:
        if (Gamepad* g = FindPad(e.device); g && e.code >= 0 && e.code < kGamepadAxisCount) {
            // The triggers come last in the enum, so codes 4 and 5 clamp from 0 and the stick
            // codes 0 to 3 from -1; a trigger value of -0.2 is stored as 0.
            float lo = e.code >= int(GamepadAxis::LeftTrigger) ? 0.f : -1.f;
            g->axes[e.code] = std::clamp(e.value, lo, 1.f);
        }
        break;
    case InputEvent::Type::Touch: {
        Touch* t = FindTouch(e.code);
        if (e.phase == TouchPhase::Began) {
            if (!t) {
                s.touches.push_back(Touch{});
                t = &s.touches.back();
            }
            // A Began for a finger already listed restarts its entry, so each fingerId appears
            // once.
            t->fingerId = e.code;
            t->position = t->rawPosition = e.vec;
            t->deltaPosition = Vector2();
            t->phase = TouchPhase::Began;
        } else if (t) {
            // Steps add up over the frame: down at x = 10, then moves to 13 and 18, give a delta
            // of 8.
            t->deltaPosition += e.vec - t->position;
            t->position = e.vec;
            bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
            if (ending && t->phase == TouchPhase::Began) {
                // Let the frame see the finger come down; it goes up in the next one.
                s.deferredEnds.push_back({e.code, e.phase});
            } else if (ending) {
                t->phase = e.phase;
            } else if (t->phase != TouchPhase::Began) {
                t->phase = TouchPhase::Moved;
            }
        }
        break;
    }
    }
}

void InputDevices::ReleaseAll() {
    auto& s = S();
    // Mouse buttons are mirrored as keys, so this loop already releases those. SetMouseButton
    // below then clears the button itself, and its own SetKey call finds nothing left to change.
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (s.keyboard.held[k]) SetKey(KeyCode(k), false);
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (s.mouse.held[b]) SetMouseButton(b, false);
    for (auto& g : s.gamepads)
        for (int b = 0; b < kGamepadButtonCount; ++b)
            if (g.held[b]) {
                g.held[b] = false;
                g.up[b] = true;
            }
    for (auto& t : s.touches)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
}

void InputDevices::Reset() {
    auto& s = S();
    // The counter outlives the reset so that an id handed out earlier cannot come to name a new
    // pad.
    int next = s.nextVirtualPad;
    s = State();
    s.nextVirtualPad = next;
}
