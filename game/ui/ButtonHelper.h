#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventData.h"

class Selectable;

// Makes a menu control usable with a gamepad as well as with the mouse: in gamepad mode it gets
// directional navigation (its neighbours when set, else automatic), the menu's main control is
// selected, the right stick moves a selected slider and the d-pad's left and right raise the
// control's left and right events; with keyboard and mouse navigation is off. It also sends the
// reactions that play the interface sounds.
class ButtonHelper : public Behaviour, public IPointerDownHandler, public IPointerEnterHandler, public ISelectHandler {
public:
    bool skipHover = false;
    // Escape or the gamepad's east button clicks this button.
    bool escapeControll = false;
    bool mainButton = false;
    // Leaves navigation alone and never listens for device switches.
    bool skipNavigation = false;
    bool leftRightButton = false;
    UnityEvent leftButton;
    UnityEvent rightButton;
    // Divides the right stick's horizontal value when it moves a slider.
    float sliderSensitivty = 30;
    Ref<Selectable> up;
    Ref<Selectable> down;
    Ref<Selectable> left;
    Ref<Selectable> right;

    void CheckButtonNav();
    void ForceButtonClick();
    bool ifGotSelectables() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnSelect() override;

private:
    // The toggle, slider or button on this object, in that order of preference.
    Selectable* control() const;
    bool isSelected() const;
    void Listen();

    bool didntAddListener = false;
    int listener_ = 0;
};
