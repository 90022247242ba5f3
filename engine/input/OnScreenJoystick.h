#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

// The walking stick of the touch screen. The UI layer forwards pointer events on the stick's
// area; the offset from where the finger came down, up to `movementRange` pixels, becomes the
// axes (by default "Horizontal" and "Vertical", in [-1, 1]) that Input::GetAxis reports together
// with WASD and the arrow keys.
class OnScreenJoystick : public Behaviour {
public:
    float movementRange = 100;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void OnPointerDown(const Vector2& screenPosition);
    void OnDrag(const Vector2& screenPosition);
    void OnPointerUp(const Vector2& screenPosition);

    Vector2 value() const { return value_; }
    // Where the handle sits relative to its rest position, in pixels.
    Vector2 handleOffset() const { return value_ * movementRange; }
    bool held() const { return held_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Publish();
    Vector2 start_;
    Vector2 value_;
    bool held_ = false;
};
