/*
 * Keeps a menu control's navigation in step with the input device and turns stick, d-pad and back
 * presses into actions on it. CheckButtonNav applies the current mode; it runs on enabling, at
 * Start and whenever the UI controller raises refreshUIButtons. Update polls the devices each
 * frame, while the pointer and selection handlers only send sound reactions. The listener is added
 * in OnEnable, or in Start if the UI controller was not there yet, and removed in OnDisable.
 */
#include "game/ui/ButtonHelper.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/InputSystem.h"
#include "game/story/ReactionController.h"
#include "game/ui/UIController.h"

NG_TYPE(ButtonHelper, Behaviour) {
    t.Field("skipHover", &ButtonHelper::skipHover);
    t.Field("escapeControll", &ButtonHelper::escapeControll);
    t.Field("mainButton", &ButtonHelper::mainButton);
    t.Field("skipNavigation", &ButtonHelper::skipNavigation);
    t.Field("leftRightButton", &ButtonHelper::leftRightButton);
    t.Field("leftButton", &ButtonHelper::leftButton);
    t.Field("rightButton", &ButtonHelper::rightButton);
    t.Field("sliderSensitivty", &ButtonHelper::sliderSensitivty);
    t.Field("up", &ButtonHelper::up);
    t.Field("down", &ButtonHelper::down);
    t.Field("left", &ButtonHelper::left);
    t.Field("right", &ButtonHelper::right);
    t.Method("CheckButtonNav", &ButtonHelper::CheckButtonNav);
    t.Method("ForceButtonClick", &ButtonHelper::ForceButtonClick);
    t.Method("OnSelect", &ButtonHelper::OnSelect);
}

namespace {
bool InGamepadMode() { return UIController::instance && UIController::instance->gamepadMode; }
void SendReaction(const char* id) {
    if (ReactionController* rc = ReactionController::instance) rc->InvokeReaction(id);
}
}  // namespace

Selectable* ButtonHelper::control() const {
    if (auto* t = GetComponent<Toggle>()) return t;
    if (auto* s = GetComponent<Slider>()) return s;
    return GetComponent<Button>();
}

bool ButtonHelper::isSelected() const {
    EventSystem* es = EventSystem::current();
    return es && es->currentSelectedGameObject() == &gameObject();
}

bool ButtonHelper::ifGotSelectables() const { return up || down || left || right; }

void ButtonHelper::CheckButtonNav() {
    Selectable* s = control();
    if (!s) return;
    if (!InGamepadMode()) {
        s->navigation.mode = NavigationMode::None;
        return;
    }
    // One set neighbour is enough to switch to explicit navigation; directions left empty then
    // lead nowhere rather than being found automatically.
    if (ifGotSelectables()) {
        s->navigation.mode = NavigationMode::Explicit;
        s->navigation.selectOnUp = up;
        s->navigation.selectOnDown = down;
        s->navigation.selectOnLeft = left;
        s->navigation.selectOnRight = right;
    } else {
        s->navigation.mode = NavigationMode::Automatic;
    }
    // Reached only in gamepad mode, so mouse users keep their selection. Each refresh moves the
    // selection back to the main control.
    if (mainButton)
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void ButtonHelper::ForceButtonClick() {
    // Raises the click event directly, without a pointer press, so no "UiButtonPress" is sent from
    // here.
    if (auto* b = GetComponent<Button>()) b->onClick.Invoke();
}

void ButtonHelper::Listen() {
    // The lambda captures a bare `this`, so the listener must be removed before the object goes
    // away; OnDisable does that through the stored id. Callers check that the UI controller
    // exists.
    listener_ = UIController::instance->refreshUIButtons.AddListener([this] { CheckButtonNav(); });
}

void ButtonHelper::OnEnable() {
    if (skipNavigation) return;
    if (UIController::instance) {
        Listen();
        CheckButtonNav();
    } else {
        // The UI controller may wake after this control. The flag leaves the subscription to
        // Start.
        didntAddListener = true;
    }
}

void ButtonHelper::Start() {
    if (skipNavigation) return;
    // Without the flag test, a control already subscribed in OnEnable would be added a second time
    // and its first id lost.
    if (UIController::instance && didntAddListener) {
        didntAddListener = false;
        Listen();
    }
    CheckButtonNav();
}

void ButtonHelper::OnDisable() {
    if (skipNavigation) return;
    if (UIController::instance && listener_) UIController::instance->refreshUIButtons.RemoveListener(listener_);
    // Reset so that a later OnDisable does not remove the same id again.
    listener_ = 0;
}

void ButtonHelper::Update() {
    const Gamepad* pad = InputDevices::current();
    const bool gamepad = InGamepadMode();
    const bool selected = isSelected();

    if (gamepad && InputSystem::instance && InputSystem::instance->isRightStickMoving()) {
        float x = InputSystem::instance->rightStick.x;
        // Values up to 0.02 are ignored as stick drift. The rest is added every frame: a stick at
        // 0.6 with the default 30 moves the slider by 0.02 per frame, so a larger sliderSensitivty
        // means slower movement.
        if (auto* slider = GetComponent<Slider>(); slider && std::abs(x) > 0.02f && selected)
            slider->SetValue(slider->value() + x / sliderSensitivty);
    }

    if (gamepad && selected && leftRightButton && pad) {
        // Responds to the press, not to holding, so each push raises one event; left wins if both
        // arrive in the same frame.
        if (pad->buttonDown(GamepadButton::DpadLeft)) leftButton.Invoke();
        else if (pad->buttonDown(GamepadButton::DpadRight)) rightButton.Invoke();
    }

    // Works in either input mode and without the control being selected, so a back button reacts
    // wherever the selection is.
    const bool back = Input::GetKeyDown(KeyCode::Escape) || (pad && pad->buttonDown(GamepadButton::East));
    if (escapeControll && back && gameObject().activeInHierarchy())
        if (auto* b = GetComponent<Button>()) b->onClick.Invoke();
}

void ButtonHelper::OnPointerDown(PointerEventData&) { SendReaction("UiButtonPress"); }

void ButtonHelper::OnPointerEnter(PointerEventData&) {
    if (!skipHover) SendReaction("UiButtonPlay");
}

void ButtonHelper::OnSelect() {
    // Selection stands in for hovering on a gamepad. With a mouse OnPointerEnter already sends
    // this sound, so the mode test keeps it from playing twice.
    if (InGamepadMode()) SendReaction("UiButtonPlay");
}
