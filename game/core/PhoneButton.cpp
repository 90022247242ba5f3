/*
 * Turns pointer events and desktop presses into public flags that other code polls. Both sources
 * go through Press and Release, and LateUpdate then drops the two one-frame flags, so a reader has
 * to look between the press and that late update. The hold flag outlasts the frame and ends with
 * Release or ReleaseAll.
 */
#include "game/core/PhoneButton.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"

NG_TYPE(PhoneButton, Behaviour) {
    t.Method("PressFromDevice", &PhoneButton::PressFromDevice);
    t.Method("ReleaseFromDevice", &PhoneButton::ReleaseFromDevice);
    t.Method("ReleaseAll", &PhoneButton::ReleaseAll);
    t.Method("ClearFrameFlags", &PhoneButton::ClearFrameFlags);
}

void PhoneButton::Press() {
    wasPressed = true;
    isDragging = true;
    currentlyPressed = true;
}

void PhoneButton::Release() {
    // A hold given up by ReleaseAll ends without a release.
    if (isDragging) wasReleased = true;
    // Cleared only after the test above, which needs the old value.
    isDragging = false;
    currentlyPressed = false;
}

void PhoneButton::OnPointerDown(PointerEventData&) {
    Press();
    Debug::Log("Button Pressed");
}

void PhoneButton::OnPointerUp(PointerEventData&) {
    Release();
    Debug::Log("Button Released");
}

void PhoneButton::OnDrag(PointerEventData& e) {
    // A drag without a press must not start a hold.
    if (!currentlyPressed) return;
    isDragging = true;
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", e.position.x, e.position.y);
    Debug::Log(std::string("Dragging at: ") + buf);
}

void PhoneButton::PressFromDevice() { Press(); }
void PhoneButton::ReleaseFromDevice() { Release(); }

void PhoneButton::ReleaseAll() {
    wasPressed = false;
    wasReleased = false;
    isDragging = false;
}

void PhoneButton::ClearFrameFlags() {
    wasPressed = false;
    wasReleased = false;
}

void PhoneButton::LateUpdate() { ClearFrameFlags(); }
