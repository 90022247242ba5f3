/*
 * Turns a finger's drag into two virtual axes. Pointer-down fixes the origin, drags set a value
 * relative to it, and release or disabling returns it to zero; each of these steps ends in
 * Publish.
 */
#include "engine/input/OnScreenJoystick.h"

#include "engine/data/Reflect.h"
#include "engine/input/Input.h"

NG_TYPE(OnScreenJoystick, Behaviour) {
    t.Field("movementRange", &OnScreenJoystick::movementRange);
    t.Field("horizontalAxisName", &OnScreenJoystick::horizontalAxisName);
    t.Field("verticalAxisName", &OnScreenJoystick::verticalAxisName);
}

void OnScreenJoystick::OnPointerDown(const Vector2& p) {
    held_ = true;
    start_ = p;
    value_ = Vector2();
    Publish();
}

void OnScreenJoystick::OnDrag(const Vector2& p) {
    if (!held_) return;
    // A zero or negative range would break the division below.
    float range = movementRange > 0 ? movementRange : 1;
    // Clamped before dividing, so the length stays within 1: with range 100, a drag of (50, 0)
    // gives 0.5 and (300, 0) gives 1.
    value_ = Vector2::ClampMagnitude(p - start_, range) / range;
    Publish();
}

void OnScreenJoystick::OnPointerUp(const Vector2&) {
    held_ = false;
    value_ = Vector2();
    Publish();
}

void OnScreenJoystick::OnEnable() { Publish(); }

void OnScreenJoystick::OnDisable() {
    held_ = false;
    value_ = Vector2();
    // Without this, a stick disabled in mid-drag would leave its last deflection in Input.
    Publish();
}

void OnScreenJoystick::Publish() {
    Input::SetVirtualAxis(horizontalAxisName, value_.x);
    Input::SetVirtualAxis(verticalAxisName, value_.y);
}
