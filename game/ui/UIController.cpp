/*
 * Switches the game's screens and HUD parts on and off, passes settings on to the systems that use
 * them, and matches the prompts to the input device in use. Awake publishes the instance and Start
 * loads saved settings into the widgets; from then on Update reads input each frame. Opening the
 * book or the pause menu blocks the player and hides the crosshair, and closing it undoes both.
 * Other methods therefore read the crosshair's active state and PlayerController::blockGlobal to
 * tell whether plain play is on.
 */
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioController.h"
#include "game/core/GrabObject.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/ui/FeedbackPopup.h"
#include "game/ui/LocalizeString.h"
#include "game/ui/MainMenu.h"
#include "game/ui/OrderTicket.h"
#include "game/ui/PauseMenu.h"

// touchMode, cameFromPauseMenu and focusListener_ are run-time state and stay unregistered.
// gamepadMode is registered, but Awake overwrites it from the saved preference.
NG_TYPE(UIController, Behaviour) {
    t.Field("interactableInfoText", &UIController::interactableInfoText);
    t.Field("crosshairFill", &UIController::crosshairFill);
    t.Field("crosshair", &UIController::crosshair);
    t.Field("fadeScreen", &UIController::fadeScreen);
    t.Field("fadeScreenTextNormal", &UIController::fadeScreenTextNormal);
    t.Field("mainMenuScreen", &UIController::mainMenuScreen);
    t.Field("settingsScreen", &UIController::settingsScreen);
    t.Field("pauseMenu", &UIController::pauseMenu);
    t.Field("cookBook", &UIController::cookBook);
    t.Field("continueBtn", &UIController::continueBtn);
    t.Field("buttonsHint", &UIController::buttonsHint);
    t.Field("useButton", &UIController::useButton);
    t.Field("changeColorBtn", &UIController::changeColorBtn);
    t.Field("headSway", &UIController::headSway);
    t.Field("headBob", &UIController::headBob);
    t.Field("orderTicket", &UIController::orderTicket);
    t.Field("recipesButton", &UIController::recipesButton);
    t.Field("invertedMouseX", &UIController::invertedMouseX);
    t.Field("invertedMouseY", &UIController::invertedMouseY);
    t.Field("vsync", &UIController::vsync);
    t.Field("usingGamepad", &UIController::usingGamepad);
    t.Field("cursorTexture", &UIController::cursorTexture);
    t.Field("gamepadMode", &UIController::gamepadMode);
    t.Field("refreshUIButtons", &UIController::refreshUIButtons);
    t.Field("gamepadStuff", &UIController::gamepadStuff);
    t.Field("keyboardStuff", &UIController::keyboardStuff);
    t.Field("musicSlider", &UIController::musicSlider);
    t.Field("sensitivitySlider", &UIController::sensitivitySlider);
    t.Field("resolutionScaleSlider", &UIController::resolutionScaleSlider);
    t.Field("volumeValueText", &UIController::volumeValueText);
    t.Field("refusalPopup", &UIController::refusalPopup);
    t.Field("touchControls", &UIController::touchControls);
    t.Field("sensitivityValueText", &UIController::sensitivityValueText);
    t.Field("resolutionScaleValue", &UIController::resolutionScaleValue);
    t.Method("RefreshGamepad", &UIController::RefreshGamepad);
    t.Method("CheckContinueBtn", &UIController::CheckContinueBtn);
    t.Method("SetCrosshair", &UIController::SetCrosshair);
    t.Method("SetInteractableInfoText", &UIController::SetInteractableInfoText);
    t.Method("SetInteractableInfoTextActive", &UIController::SetInteractableInfoTextActive);
    t.Method("ForceDisableInteractText", &UIController::ForceDisableInteractText);
    t.Method("SetCrosshairFill", &UIController::SetCrosshairFill);
    t.Method("OpenCookBook", &UIController::OpenCookBook);
    t.Method("CloseCookBook", &UIController::CloseCookBook);
    t.Method("PauseGame", &UIController::PauseGame);
    t.Method("ResumeGame", &UIController::ResumeGame);
    t.Method("SetCameFromPauseMenu", &UIController::SetCameFromPauseMenu);
    t.Method("CloseSettings", &UIController::CloseSettings);
    t.Method("SetVolume", &UIController::SetVolume);
    t.Method("SetSensitivity", &UIController::SetSensitivity);
    t.Method("SetResolutionScale", &UIController::SetResolutionScale);
    t.Method("SetHeadSway", &UIController::SetHeadSway);
    t.Method("SetHeadBob", &UIController::SetHeadBob);
    t.Method("SetInvertedMouseX", &UIController::SetInvertedMouseX);
    t.Method("SetInvertedMouseY", &UIController::SetInvertedMouseY);
    t.Method("SetVsync", &UIController::SetVsync);
    t.Method("SetUsingGamepad", &UIController::SetUsingGamepad);
    t.Method("OnFocusLost", &UIController::OnFocusLost);
    t.Method("PauseFromScreen", &UIController::PauseFromScreen);
    t.Method("SetOrderTicket", &UIController::SetOrderTicket);
}

namespace {
bool IsActive(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
void SetActive(const Ref<SceneObject>& o, bool b) {
    if (SceneObject* obj = o.get()) obj->SetActive(b);
}
// Clamps before rounding to a whole percent: 0.456 gives "46%" and 1.3 gives "100%".
std::string Percent(float v) { return std::to_string(int(std::lround(std::clamp(v, 0.0f, 1.0f) * 100))) + "%"; }
std::string TwoDecimals(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}
// The screens here pass true when they open and false when play resumes; without a player the call
// does nothing.
void LockCursor(bool b) {
    if (PlayerController* p = PlayerController::instance) p->LockCursor(b);
}
}  // namespace

void UIController::Awake() {
    instance = this;
    PlayerHud::current = this;
    // Must be read before RefreshGamepad, which picks the prompts to show from it.
    gamepadMode = PlayerPrefs::GetInt("gamepadMode", 0) == 1;
    RefreshGamepad();
    if (Window* w = Window::Get()) focusListener_ = w->onFocusLost.AddListener([this] { OnFocusLost(); });
}

void UIController::OnDestroy() {
    // Cleared only if they still point here, so that destroying an old controller cannot wipe out
    // one that has since taken its place.
    if (instance == this) instance = nullptr;
    if (PlayerHud::current == this) PlayerHud::current = nullptr;
    // The listener captures `this`, so it has to be removed before the object goes away; 0 stands
    // for no listener.
    if (Window* w = Window::Get(); w && focusListener_) w->onFocusLost.RemoveListener(focusListener_);
    focusListener_ = 0;
}

void UIController::Start() {
    if (Texture* tex = cursorTexture.get()) Cursor::SetCursor(&tex->image, Vector2(0, 0));
    CheckContinueBtn();
    // touchMode is already false at this point, but the call is still needed to set the controls'
    // alpha to 0.
    ShowTouchControls(false);

    if (Slider* s = musicSlider.get()) s->SetValue(PlayerPrefs::GetFloat("volumePref", 1));
    if (Slider* s = sensitivitySlider.get()) s->SetValue(PlayerPrefs::GetFloat("sensitivityValue", 1.4f));
    if (Slider* s = resolutionScaleSlider.get()) s->SetValue(PlayerPrefs::GetFloat("ResolutionScaleValue", 0.5f));
    // Read back through the sliders, which keep each value inside their own range.
    if (Slider* s = musicSlider.get()) SetVolume(s->value());
    // The setters also write the value back to the preferences, so a saved number outside the
    // slider's range is replaced by the one the slider kept. A setting whose slider is missing is
    // not applied here.
    if (Slider* s = sensitivitySlider.get()) SetSensitivity(s->value());
    if (Slider* s = resolutionScaleSlider.get()) SetResolutionScale(s->value());

    // The player holds these five settings, so the toggles take their state from it; without a
    // player they keep what the scene gave them.
    if (PlayerController* p = PlayerController::instance) {
        const std::pair<Toggle*, bool> toggles[] = {
            {headSway.get(), p->GetHeadSway()},         {headBob.get(), p->GetHeadBob()},
            {invertedMouseX.get(), p->GetInvertedMouseX()}, {invertedMouseY.get(), p->GetInvertedMouseY()},
            {vsync.get(), p->GetVSync()},
        };
        for (auto& [toggle, on] : toggles)
            if (toggle) toggle->SetIsOn(on);
    }
    if (Toggle* t = orderTicket.get()) t->SetIsOn(OrderTicket::shownByPreference());

    Cursor::SetVisible(!gamepadMode);
    Cursor::SetLockState(gamepadMode ? CursorLockMode::Locked : CursorLockMode::None);
}

// MenuKeys is held back while a screen sequence runs, but closing the book and device detection
// are not. The Recipes button comes last so that it reflects any screen opened or closed earlier
// in the same frame.
void UIController::Update() {
    PlayerController* player = PlayerController::instance;
    if (Input::GetMouseButtonDown(1) || (player && player->GetButton2Down())) CloseCookBook();
    if (!MainMenu::ScreenSequenceRunning()) MenuKeys();
    DetectDevice();
    ShowPlayButtons();
}

void UIController::ShowPlayButtons() {
    // Plain play is the crosshair shown with the player free; every menu, screen and dialog
    // takes one of the two away.
    SetActive(recipesButton, IsActive(crosshair) && !PlayerController::blockGlobal);
}

// Shared by the pause keys, the on-screen button and focus loss, so all of them obey one rule. An
// active pause menu counts as already paused.
bool UIController::CanPauseNow() const { return !PlayerController::blockGlobal && !IsActive(pauseMenu); }

// The else-if chain allows one action per frame, so a single Escape cannot close a panel and also
// act on the one behind it. The order matters: the book comes before pausing, and settings before
// the pause menu. Start pauses and resumes but does not close settings, since `back` covers only
// Escape and the player's button 2.
void UIController::MenuKeys() {
    const bool escape = Input::GetKeyDown(KeyCode::Escape);
    const Gamepad* pad = InputDevices::current();
    const bool start = pad && pad->buttonDown(GamepadButton::Start);
    PlayerController* player = PlayerController::instance;
    const bool back = escape || (player && player->GetButton2Down());

    if (escape && isCookBookOpen()) CloseCookBook();
    else if ((escape || start) && CanPauseNow()) PauseGame();
    else if (IsActive(settingsScreen) && back) CloseSettings();
    else if (IsActive(pauseMenu) && (back || start)) ResumeGame();
}

void UIController::PauseIfAllowed() {
    // The sequence check is repeated here because these calls arrive from outside Update, whose
    // own check covers only MenuKeys.
    if (!MainMenu::ScreenSequenceRunning() && CanPauseNow()) PauseGame();
}

void UIController::OnFocusLost() { PauseIfAllowed(); }
void UIController::PauseFromScreen() { PauseIfAllowed(); }

// Only key and button presses count; moving the mouse does not take the interface out of gamepad
// or touch mode.
bool UIController::IsKeyboardOrMouseInput() const {
    if (InputDevices::keyboard().anyDown) return true;
    const MouseState& m = InputDevices::mouse();
    return m.down[0] || m.down[1] || m.down[2];
}

bool UIController::IsGamepadInput() const {
    const Gamepad* pad = InputDevices::current();
    return pad && pad->AnyControlPressed();
}

// The alpha is written on every call, but the prompts are refreshed only when the mode really
// changes. touchMode must be set before RefreshGamepad, which reads it.
void UIController::ShowTouchControls(bool b) {
    const bool changed = touchMode != b;
    touchMode = b;
    // Hidden, not switched off: the first touch must still reach the joystick and the buttons.
    if (CanvasGroup* g = touchControls.get()) g->alpha = b ? 1 : 0;
    if (changed) RefreshGamepad();
}

// Touch is settled first and independently of gamepadMode, so leaving touch brings back the
// prompts of whichever mode was in force. Only a touch that began this frame counts; a finger held
// down does not switch the mode again. The second half then moves between keyboard and gamepad,
// and acts only when the input differs from the current mode.
void UIController::DetectDevice() {
    bool touched = false;
    for (const Touch& t : InputDevices::touches()) touched |= t.phase == TouchPhase::Began;
    if (touched && !touchMode) ShowTouchControls(true);
    else if (touchMode && (IsKeyboardOrMouseInput() || IsGamepadInput())) ShowTouchControls(false);
    if (IsKeyboardOrMouseInput() && gamepadMode) {
        gamepadMode = false;
        // During plain play the cursor stays captured and the choice is not remembered.
        if (IsActive(crosshair) && !isCookBookOpen()) {
            RefreshGamepad();
            return;
        }
        Cursor::SetVisible(true);
        Cursor::SetLockState(CursorLockMode::None);
        PlayerPrefs::SetInt("gamepadMode", 0);
        refreshUIButtons.Invoke();
        RefreshGamepad();
    } else if (IsGamepadInput() && !gamepadMode) {
        gamepadMode = true;
        Cursor::SetVisible(false);
        Cursor::SetLockState(CursorLockMode::Locked);
        PlayerPrefs::SetInt("gamepadMode", 1);
        refreshUIButtons.Invoke();
        RefreshGamepad();
    }
}

void UIController::RefreshGamepad() {
    // With touchMode on, both lists are hidden; otherwise exactly one of them is shown.
    Debug::Log("RefreshGamepad");
    // Key and pad prompts mean nothing to a finger.
    for (auto& o : gamepadStuff) SetActive(o, gamepadMode && !touchMode);
    for (auto& o : keyboardStuff) SetActive(o, !gamepadMode && !touchMode);
}

// Continue is offered only once a "currentDay" entry has been saved.
void UIController::CheckContinueBtn() { SetActive(continueBtn, PlayerPrefs::HasKey("currentDay")); }

// The phone controls follow the crosshair, so hiding it for a screen takes them away too.
// ShowPlayButtons and DetectDevice also read the crosshair's state, so changing it affects the
// Recipes button and the cursor handling.
void UIController::SetCrosshair(bool b) {
    if (PhoneController* pc = PhoneController::instance) SetActive(pc->phoneControlls, b);
    SetActive(crosshair, b);
}

void UIController::SetInteractableInfoText(const std::string& text) {
    TextGraphic* label = interactableInfoText.get();
    if (!label) return;
    // With a LocalizeString on the label, `text` is handed over as the entry to look up and is not
    // written directly.
    if (auto* ls = label->GetComponent<LocalizeString>()) ls->ChangeLocalizationTo(text);
    else label->SetText(text);
}

// The fill's active state doubles as the record of whether the name is shown, so repeating a call
// with the same value changes nothing once the fill has followed.
void UIController::SetInteractableInfoTextActive(bool b) {
    const bool fillShown = IsActive(crosshairFill);
    if (b && !fillShown) {
        if (TextGraphic* label = interactableInfoText.get()) label->gameObject().SetActive(true);
        SetActive(crosshairFill, true);
    } else if (!b && fillShown) {
        ForceDisableInteractText();
    }
}

void UIController::ForceDisableInteractText() {
    if (TextGraphic* label = interactableInfoText.get()) label->gameObject().SetActive(false);
    SetInteractableInfoText("");
    SetActive(crosshairFill, false);
}

void UIController::SetCrosshairFill(bool b) { SetActive(crosshairFill, b); }

// `b` does not show or hide anything itself: it reaches RefreshText inverted, while `secondB` and
// `thirdB` switch the use and colour buttons. Without a PhoneController the whole call is ignored.
void UIController::SetButtonsHint(bool b, bool secondB, bool thirdB) {
    PhoneController* pc = PhoneController::instance;
    if (!pc) return;
    if (PhoneButton* use = pc->useButton.get()) use->gameObject().SetActive(secondB);
    if (PhoneButton* colour = pc->changeColor.get()) colour->gameObject().SetActive(thirdB);
    pc->RefreshText(!b);
}

// Uses the centre of the crosshair's rectangle in screen space. If the crosshair, its
// RectTransform or its root canvas is missing, the middle of the screen stands in: 1920 x 1080
// gives (960, 540).
Vector2 UIController::crosshairScreenPosition() const {
    if (SceneObject* c = crosshair.get())
        if (auto* rt = c->GetComponent<RectTransform>(); rt && rt->rootCanvas()) return rt->screenMatrix() * rt->rect().center();
    Vector2 screen = Canvas::screenSize();
    return Vector2(screen.x * 0.5f, screen.y * 0.5f);
}

bool UIController::isCookBookOpen() const {
    Component* book = cookBook.get();
    return book && book->gameObject().activeInHierarchy();
}

void UIController::OpenCookBook() {
    // The HUD's Recipes button is live behind the main menu; opening the book there and closing it
    // again would hand the player back control in the menu.
    if (MainMenu::instance && MainMenu::instance->menuOpen() && IsActive(mainMenuScreen)) return;
    if (Component* book = cookBook.get()) book->gameObject().SetActive(true);
    PlayerController::BlockForScreen();
    SetCrosshair(false);
    LockCursor(true);
}

void UIController::CloseCookBook() {
    // Update calls this on every right click, so without this check a click in the pause menu
    // would return the player to play and show the crosshair.
    if (!isCookBookOpen()) return;
    if (PlayerController* p = PlayerController::instance) p->SetCanZoomPress(true);
    cookBook->gameObject().SetActive(false);
    PlayerController::ReturnToPlay();
    LockCursor(false);
    SetCrosshair(true);
}

// Activating pauseMenu is also what makes CanPauseNow refuse a second pause. The pointed-at name
// is cleared so that it does not linger behind the panel.
void UIController::PauseGame() {
    PlayerController::BlockForScreen();
    LockCursor(true);
    SetActive(pauseMenu, true);
    SetCrosshair(false);
    SetInteractableInfoText("");
}

void UIController::ResumeGame() {
    PlayerController::ReturnToPlay();
    LockCursor(false);
    SetActive(pauseMenu, false);
    SetCrosshair(true);
    // UnPause is called last, when the panel is already switched off and play has been handed
    // back.
    if (SceneObject* panel = pauseMenu.get())
        if (auto* pm = panel->GetComponent<PauseMenu>()) pm->UnPause();
}

// Returns to the screen settings were opened from. The flag is not reset here, so whoever opens
// settings must call SetCameFromPauseMenu with the right value each time.
void UIController::CloseSettings() {
    SetActive(settingsScreen, false);
    SetActive(cameFromPauseMenu ? pauseMenu : mainMenuScreen, true);
}

// Turns the linear slider value into decibels: 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB,
// never below kSilence. Zero is handled apart because its logarithm is minus infinity. The
// preference keeps the linear value, which is what Start puts back into the slider.
void UIController::SetVolume(float value) {
    // The slider's minimum is meant to be positive; a zero still has to mean silence.
    float db = value > 0 ? std::max(20.0f * std::log10(value), AudioMixer::kSilence) : AudioMixer::kSilence;
    if (AudioController* audio = AudioController::instance) audio->SetMaster(db);
    else AudioMixer::Main().SetFloat("master", db);
    PlayerPrefs::SetFloat("volumePref", value);
    if (TextGraphic* t = volumeValueText.get()) t->SetText(Percent(value));
}

// The value is saved and shown even when there is no player to receive it.
void UIController::SetSensitivity(float value) {
    if (PlayerController* p = PlayerController::instance) p->SetSensitivity(value);
    PlayerPrefs::SetFloat("sensitivityValue", value);
    if (TextGraphic* t = sensitivityValueText.get()) t->SetText(TwoDecimals(value));
}

void UIController::SetResolutionScale(float value) {
    RenderPipelineSettings::active().SetRenderScale(value);
    PlayerPrefs::SetFloat("ResolutionScaleValue", value);
    // Always two digits after the point, so 0.5 reads "0.50".
    if (TextGraphic* t = resolutionScaleValue.get()) t->SetText(TwoDecimals(value));
}

// This and the similar setters below only pass the choice to the player and save nothing
// themselves; Start reads the sway, bob, inversion and vsync states back from it.
void UIController::SetHeadSway(bool b) {
    if (PlayerController* p = PlayerController::instance) p->SetHeadSway(b);
}
void UIController::SetHeadBob(bool b) {
    if (PlayerController* p = PlayerController::instance) p->SetHeadBob(b);
}
void UIController::SetInvertedMouseX(bool b) {
    if (PlayerController* p = PlayerController::instance) p->SetInvertedMouseX(b);
}
void UIController::SetInvertedMouseY(bool b) {
    if (PlayerController* p = PlayerController::instance) p->SetInvertedMouseY(b);
}
void UIController::SetVsync(bool b) {
    if (PlayerController* p = PlayerController::instance) p->SetVSync(b);
}
// Stored inverted: switching the ticket on writes 0 and switching it off writes 1. Anything
// reading kPrefKey directly has to follow the same sense.
void UIController::SetOrderTicket(bool b) { PlayerPrefs::SetInt(OrderTicket::kPrefKey, b ? 0 : 1); }
void UIController::SetUsingGamepad(bool b) {
    if (PlayerController* p = PlayerController::instance) p->SetUsingGamepad(b);
}
