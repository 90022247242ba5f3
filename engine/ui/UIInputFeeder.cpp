/*
 * Copies one frame of mouse, touch, keyboard and gamepad state into a UIInput, flipping positions
 * so that y counts down from the window's top. Install hands Fill to UISystem, which then calls it
 * at the start of a frame. Touches are appended, not replaced, so the list should arrive empty.
 */
#include "engine/ui/UIInputFeeder.h"

#include <cmath>

#include "engine/input/InputDevices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UISystem.h"

namespace {
bool Down(const KeyboardState& k, KeyCode c) { return k.down[size_t(c)]; }
bool Held(const KeyboardState& k, KeyCode c) { return k.held[size_t(c)]; }
// Opposite keys held together cancel out to 0.
float Axis(bool neg, bool pos) { return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f); }
}  // namespace

void UIInputFeeder::Fill(UIInput& in) {
    float h = Canvas::screenSize().y;
    const MouseState& m = InputDevices::mouse();
    in.hasMouse = true;
    in.mouse.id = -1;
    // With a height of 1080, a y of 1000 becomes 80.
    in.mouse.position = Vector2(m.position.x, h - m.position.y);
    in.mouse.held = m.held[0];
    in.mouse.pressed = m.down[0];
    in.mouse.released = m.up[0];
    in.rightPressed = m.down[1];
    in.middlePressed = m.down[2];
    in.scroll = m.scroll;
    for (const Touch& t : InputDevices::touches()) {
        UIInput::Pointer p;
        p.id = t.fingerId;
        p.position = Vector2(t.position.x, h - t.position.y);
        p.pressed = t.phase == TouchPhase::Began;
        p.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A finger in its first frame is both pressed and held; in its last it is released and no
        // longer held.
        p.held = !p.released;
        in.touches.push_back(p);
    }
    const KeyboardState& k = InputDevices::keyboard();
    Vector2 nav(Axis(Held(k, KeyCode::LeftArrow), Held(k, KeyCode::RightArrow)),
                Axis(Held(k, KeyCode::DownArrow), Held(k, KeyCode::UpArrow)));
    in.submit = Down(k, KeyCode::Return) || Down(k, KeyCode::KeypadEnter) || Down(k, KeyCode::Space);
    in.cancel = Down(k, KeyCode::Escape);
    if (const Gamepad* g = InputDevices::current()) {
        Vector2 pad = g->dpad(), stick = g->leftStick();
        // The d-pad replaces the arrow keys at any deflection and outranks the stick. The stick
        // needs more than 0.5 on one axis, then passes whole: (0.6, 0.2) is taken, while (0.4,
        // 0.4) leaves the keys in charge.
        if (std::abs(pad.x) + std::abs(pad.y) > 0) nav = pad;
        else if (std::abs(stick.x) > 0.5f || std::abs(stick.y) > 0.5f) nav = stick;
        in.submit = in.submit || g->buttonDown(GamepadButton::South);
        in.cancel = in.cancel || g->buttonDown(GamepadButton::East);
    }
    in.navigate = nav;
    in.text = k.text;
    in.backspace = Down(k, KeyCode::Backspace);
    in.del = Down(k, KeyCode::Delete);
    in.left = Down(k, KeyCode::LeftArrow);
    in.right = Down(k, KeyCode::RightArrow);
    in.home = Down(k, KeyCode::Home);
    in.end = Down(k, KeyCode::End);
    // Space counts as submit above but not as enter.
    in.enter = Down(k, KeyCode::Return) || Down(k, KeyCode::KeypadEnter);
    in.shift = Held(k, KeyCode::LeftShift) || Held(k, KeyCode::RightShift);
}

void UIInputFeeder::Install() { UISystem::Get().SetInputFeeder(&UIInputFeeder::Fill); }
