#include "game/ui/OnScreenJoystickInput.h"

#include "engine/data/Reflect.h"
#include "engine/input/OnScreenJoystick.h"

NG_TYPE(OnScreenJoystickInput, Behaviour) { t.Field("joystick", &OnScreenJoystickInput::joystick); }

void OnScreenJoystickInput::Awake() {
    if (!joystick) joystick = GetComponent<OnScreenJoystick>();
}

void OnScreenJoystickInput::OnPointerDown(PointerEventData& e) {
    if (OnScreenJoystick* j = joystick.get()) j->OnPointerDown(e.position);
}

void OnScreenJoystickInput::OnDrag(PointerEventData& e) {
    if (OnScreenJoystick* j = joystick.get()) j->OnDrag(e.position);
}

void OnScreenJoystickInput::OnPointerUp(PointerEventData& e) {
    if (OnScreenJoystick* j = joystick.get()) j->OnPointerUp(e.position);
}
