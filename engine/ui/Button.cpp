/*
 * Gives buttons and toggles their reaction to clicks and submits, which both end in the same
 * action and count only while the control is active and interactable. A button raises its event; a
 * toggle flips isOn, updates its graphic and then tells its listeners.
 */
#include "engine/ui/Button.h"

#include "engine/data/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"

NG_TYPE(Button, Selectable) {
    t.Field("onClick", &Button::onClick);
    t.Method("Press", &Button::Press);
}
NG_TYPE(Toggle, Selectable) {
    t.Field("isOn", &Toggle::isOn);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}
void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnSubmit() { Press(); }

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    // An unchanged value raises no event, so a listener that sets the same value again does not
    // loop.
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}
void Toggle::OnSubmit() {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}
void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}
void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    // Picks up direct writes to the public isOn, which raise no event.
    ShowGraphic();
}
void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}
