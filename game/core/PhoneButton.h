#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"

// One on-screen button. The UI layer forwards pointer down, up and drag; the desktop bindings
// press it too. `wasPressed` and `wasReleased` last for the frame in which they happened.
class PhoneButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    bool wasPressed = false;
    bool wasReleased = false;
    bool isDragging = false;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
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
