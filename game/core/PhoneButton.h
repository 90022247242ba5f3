#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

// One on-screen button. The UI layer forwards pointer down, up and drag; the desktop bindings
// press it too. `wasPressed` and `wasReleased` last for the frame in which they happened.
class PhoneButton : public Behaviour {
public:
    bool wasPressed = false;
    bool wasReleased = false;
    bool isDragging = false;

    void OnPointerDown(const Vector2& position);
    void OnPointerUp(const Vector2& position);
    void OnDrag(const Vector2& position);
    // Desktop keys and buttons: the same flags without the pointer log lines.
    void PressFromDevice();
    void ReleaseFromDevice();

    void ReleaseAll();
    // Ends the frame's one-frame flags.
    void ClearFrameFlags();
    void LateUpdate() override;

private:
    void Press();
    void Release();
    bool currentlyPressed = false;
};
