#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventData.h"

class OnScreenJoystick;
class RectTransform;

// Hands the interface's pointer events on the stick's area to the on-screen joystick, so that a
// finger (or the mouse) on it walks the player.
class OnScreenJoystickInput : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    // The joystick on the same object when not set.
    Ref<OnScreenJoystick> joystick;
    // The stick's knob, moved under the finger as far as the stick reaches.
    Ref<RectTransform> knob;

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    void MoveKnob();
};
