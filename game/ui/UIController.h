#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "game/core/PlayerHud.h"

class CanvasGroup;
class FeedbackPopup;
class SceneObject;
class Slider;
class TextGraphic;
class Texture;
class Toggle;

// The one owner of the game's screens: the main menu, the settings and pause panels, the
// crosshair with the pointed-at name, the on-screen button hints, the recipe book overlay and
// the fade screen (MainMenu and EndScreens run their sequences on these). It also watches which
// kind of device the player uses and switches the interface between keyboard-and-mouse and
// gamepad presentation.
class UIController : public Behaviour, public PlayerHud {
public:
    static inline UIController* instance = nullptr;

    // The pointed-at name; a LocalizeString on the same object puts the entry's text in it.
    Ref<TextGraphic> interactableInfoText;
    Ref<SceneObject> crosshairFill;
    Ref<SceneObject> crosshair;
    Ref<CanvasGroup> fadeScreen;
    Ref<TextGraphic> fadeScreenTextNormal;
    Ref<SceneObject> mainMenuScreen;
    Ref<SceneObject> settingsScreen;
    // Carries a PauseMenu.
    Ref<SceneObject> pauseMenu;
    // The recipe book's screen component; only its object's active state is used here.
    Ref<Component> cookBook;
    Ref<SceneObject> continueBtn;
    Ref<SceneObject> buttonsHint;
    Ref<SceneObject> useButton;
    Ref<SceneObject> changeColorBtn;
    Ref<Toggle> headSway;
    Ref<Toggle> headBob;
    Ref<Toggle> invertedMouseX;
    Ref<Toggle> invertedMouseY;
    Ref<Toggle> vsync;
    Ref<Toggle> usingGamepad;
    // Shows the order ticket on the HUD.
    Ref<Toggle> orderTicket;
    // The HUD's Recipes button: shown only in plain play, never over a menu or a screen.
    Ref<SceneObject> recipesButton;
    std::shared_ptr<Texture> cursorTexture;
    bool gamepadMode = false;
    // Raised whenever gamepadMode changes; the menu buttons rebuild their navigation on it.
    UnityEvent refreshUIButtons;
    std::vector<Ref<SceneObject>> gamepadStuff;
    std::vector<Ref<SceneObject>> keyboardStuff;
    Ref<Slider> musicSlider;
    Ref<Slider> sensitivitySlider;
    Ref<Slider> resolutionScaleSlider;
    Ref<TextGraphic> volumeValueText;
    // Says why a customer turned an item down.
    Ref<FeedbackPopup> refusalPopup;
    // The on-screen joystick and buttons: seen only while the player plays by touch.
    Ref<CanvasGroup> touchControls;
    bool touchMode = false;
    Ref<TextGraphic> sensitivityValueText;
    Ref<TextGraphic> resolutionScaleValue;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void RefreshGamepad();
    void ShowTouchControls(bool b);
    void CheckContinueBtn();
    void SetCrosshair(bool b);

    void SetInteractableInfoText(const std::string& text) override;
    void SetInteractableInfoTextActive(bool b) override;
    void ForceDisableInteractText();
    void SetCrosshairFill(bool b);
    void SetButtonsHint(bool b, bool secondB, bool thirdB) override;
    Vector2 crosshairScreenPosition() const override;
    bool gamepadModeActive() const override { return gamepadMode; }

    void OpenCookBook() override;
    void CloseCookBook();
    bool isCookBookOpen() const;

    void PauseGame();
    void ResumeGame();
    void SetCameFromPauseMenu(bool b) { cameFromPauseMenu = b; }
    void CloseSettings();
    // The window lost focus: pauses play exactly when the pause key would.
    void OnFocusLost();
    // The on-screen pause button: pauses exactly when the pause key would.
    void PauseFromScreen();

    bool IsKeyboardOrMouseInput() const;
    bool IsGamepadInput() const;

    void SetVolume(float value);
    void SetSensitivity(float value);
    void SetResolutionScale(float value);
    void SetHeadSway(bool b);
    void SetHeadBob(bool b);
    void SetInvertedMouseX(bool b);
    void SetInvertedMouseY(bool b);
    void SetVsync(bool b);
    void SetUsingGamepad(bool b);
    void SetOrderTicket(bool b);

private:
    bool CanPauseNow() const;
    // Pauses exactly when the pause key would: in play, with no screen sequence running.
    void PauseIfAllowed();
    void MenuKeys();
    void DetectDevice();
    void ShowPlayButtons();

    bool cameFromPauseMenu = false;
    int focusListener_ = 0;
};
