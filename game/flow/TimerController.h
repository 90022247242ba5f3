#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class AudioObject;
class SceneObject;
class TextGraphic;
class Transform;

// The countdown of Endless and Relaxing runs: drains in game time, grows with every correct item,
// shrinks with every wrong one and ends an Endless run when it passes zero. Also counts the run's
// elapsed time, shows the served orders and pops up each change of the countdown.
class TimerController : public Behaviour {
public:
    static inline TimerController* instance = nullptr;

    // Its object carries the canvas group of the fade-in; while it is inactive the clock stands.
    Ref<TextGraphic> timerText;
    Ref<TextGraphic> ordersText;
    // Popup template; its object carries a canvas group.
    Ref<TextGraphic> bonusTextPrefab;
    Ref<TextGraphic> timeElapsed;
    float currentTimerInSeconds = 0;
    // Elapsed run time in seconds; drives the difficulty of Endless runs and the final score.
    float timeElapsedValue = 0;
    // The vertical layout the popups stack in.
    Ref<Transform> bonusVerticalLayout;
    Color positiveNumberColor{0.2f, 0.9f, 0.3f, 1};
    Color negativeNumberColor{0.95f, 0.2f, 0.2f, 1};
    // Panel of the orders counter and the elapsed time.
    Ref<SceneObject> OrderAndTimeObj;
    // Below this many seconds an Endless countdown turns warningColor, swells once a second and
    // plays warningTick with each second.
    float warningSeconds = 10;
    Color warningColor{1, 0.22f, 0.18f, 1};
    Ref<AudioObject> warningTick;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void SetTimer(bool b);
    // Adds `seconds` (negative to subtract) and shows it as a popup.
    void SetCurrentSeconds(float seconds);
    void AddNewBonus(float addSeconds, bool negative);
    virtual void UpdateOrdersText();
    // "mm:ss", or "hh:mm:ss" from one hour on; negative times read "00:00".
    static std::string getTimeFormat(float tempTime);
    void GameOver();
    void HandleTime();
    bool isGameOver() const { return gameOver; }
    bool isWarning() const { return warning; }

private:
    Task ShowInfoFadeIn();
    Task ShowAndHideBonusInfo(Ref<SceneObject> bonusTextObj);
    bool relaxing() const;
    void ShowLowTimeWarning(TextGraphic& timer);

    bool gameOver = false;
    bool warning = false;
    Color restingColor;
    int lastTickSecond = -1;
};
