/*
 * Feeds mouse, key and gamepad input into the same four PhoneButton objects that touch uses, so
 * readers poll one set of flags whatever the source. Awake registers the reading as an input frame
 * listener and OnDestroy takes it off. The labels are reached by reflection, so this code needs no
 * label type.
 */
#include "game/core/PhoneController.h"

#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "game/core/PhoneButton.h"

NG_TYPE(PhoneController, Behaviour) {
    t.Field("phoneControlls", &PhoneController::phoneControlls);
    t.Field("zoomText", &PhoneController::zoomText);
    t.Field("interactText", &PhoneController::interactText);
    t.Field("useButton", &PhoneController::useButton);
    t.Field("changeColor", &PhoneController::changeColor);
    t.Field("interactButton", &PhoneController::interactButton);
    t.Field("dropButton", &PhoneController::dropButton);
    t.Method("RelaseAll", &PhoneController::RelaseAll);
    t.Method("RefreshText", &PhoneController::RefreshText);
}

namespace {
// A mouse button of -1 or KeyCode::None switches that source off; the pad button counts whenever a
// gamepad is present.
struct DesktopBinding {
    int mouseButton;  // -1: none
    KeyCode key;
    GamepadButton pad;
};

bool Down(const DesktopBinding& d, const Gamepad* pad) {
    return (d.mouseButton >= 0 && Input::GetMouseButtonDown(d.mouseButton)) ||
           (d.key != KeyCode::None && Input::GetKeyDown(d.key)) || (pad && pad->buttonDown(d.pad));
}
bool Up(const DesktopBinding& d, const Gamepad* pad) {
    return (d.mouseButton >= 0 && Input::GetMouseButtonUp(d.mouseButton)) ||
           (d.key != KeyCode::None && Input::GetKeyUp(d.key)) || (pad && pad->buttonUp(d.pad));
}
bool Held(const DesktopBinding& d, const Gamepad* pad) {
    return (d.mouseButton >= 0 && Input::GetMouseButton(d.mouseButton)) ||
           (d.key != KeyCode::None && Input::GetKey(d.key)) || (pad && pad->button(d.pad));
}
}  // namespace

void PhoneController::Awake() {
    instance = this;
    frameListener_ = Input::AddFrameListener([this] { ReadDesktopButtons(); });
}

void PhoneController::OnDestroy() {
    // A newer controller may have taken the slot, and its pointer must survive.
    if (instance == this) instance = nullptr;
    // The listener captured this object, so it must not outlast it.
    Input::RemoveFrameListener(frameListener_);
    frameListener_ = 0;
}

void PhoneController::ReadDesktopButtons() {
    const Gamepad* pad = InputDevices::current();
    const std::pair<PhoneButton*, DesktopBinding> buttons[] = {
        {interactButton.get(), {0, KeyCode::None, GamepadButton::South}},
        {dropButton.get(), {1, KeyCode::None, GamepadButton::East}},
        {useButton.get(), {-1, KeyCode::E, GamepadButton::LeftShoulder}},
        {changeColor.get(), {-1, KeyCode::R, GamepadButton::North}},
    };
    for (auto& [button, binding] : buttons) {
        if (!button) continue;
        // A hidden button never ran its late update, so last frame's flags are still up.
        if (!button->isActiveAndEnabled()) button->ClearFrameFlags();
        // Press goes before release, so a tap within one frame sets both flags; the other order
        // would leave the hold on.
        if (Down(binding, pad)) button->PressFromDevice();
        // With left mouse and gamepad south both down, letting go of the mouse makes Up true but
        // Held is still true, so the hold goes on until the pad button rises too.
        if (Up(binding, pad) && !Held(binding, pad)) button->ReleaseFromDevice();
    }
}

void PhoneController::RelaseAll() {
    for (PhoneButton* b : {useButton.get(), changeColor.get(), interactButton.get(), dropButton.get()})
        if (b) b->ReleaseAll();
}

void PhoneController::SetEntry(Component* label, const std::string& entry) {
    if (!label || !label->typeInfo()) return;
    // A label without a matching string method is passed over silently.
    const MethodInfo* m = label->typeInfo()->FindMethod("SetEntry");
    if (m && m->arg == ArgKind::String) m->call(label, MethodArg(entry));
}

void PhoneController::RefreshText(bool b) {
    SetEntry(zoomText.get(), b ? "Zoom" : "Drop");
    SetEntry(interactText.get(), b ? "Interact" : "Throw");
}
