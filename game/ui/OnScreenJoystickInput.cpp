/*
 * Forwards pointer events to a joystick and then places the knob by the joystick's own offset.
 * Each handler passes the event on before it calls MoveKnob, so the knob shows the state that
 * event has just produced.
 */
#include "game/ui/OnScreenJoystickInput.h"

#include "engine/data/Reflect.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

NG_TYPE(OnScreenJoystickInput, Behaviour) {
    t.Field("joystick", &OnScreenJoystickInput::joystick);
    t.Field("knob", &OnScreenJoystickInput::knob);
}

void OnScreenJoystickInput::Awake() {
    if (!joystick) joystick = GetComponent<OnScreenJoystick>();
}

void OnScreenJoystickInput::OnPointerDown(PointerEventData& e) {
    if (OnScreenJoystick* j = joystick.get()) j->OnPointerDown(e.position);
    MoveKnob();
}

void OnScreenJoystickInput::OnDrag(PointerEventData& e) {
    if (OnScreenJoystick* j = joystick.get()) j->OnDrag(e.position);
    MoveKnob();
}

void OnScreenJoystickInput::OnPointerUp(PointerEventData& e) {
    if (OnScreenJoystick* j = joystick.get()) j->OnPointerUp(e.position);
    MoveKnob();
}

void OnScreenJoystickInput::MoveKnob() {
    RectTransform* k = knob.get();
    OnScreenJoystick* j = joystick.get();
    if (!k || !j) return;
    // The stick measures in screen pixels; the knob sits in canvas units.
    const Canvas* canvas = k->rootCanvas();
    // With a scale factor of 2, an offset of 30 pixels moves the knob 15 units. Without a canvas
    // or a positive factor, 1 is used, which avoids dividing by zero.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    k->anchoredPosition = j->handleOffset() / scale;
}
