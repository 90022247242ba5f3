/*
 * Steps a countdown and an elapsed clock once a frame and turns them into text, a low-time warning
 * and, outside relaxing mode, the end of the run. Update calls HandleTime, which passes the timer
 * text on to ShowLowTimeWarning; SetCurrentSeconds changes the countdown from outside and spawns a
 * popup that fades in its own coroutine. SetTimer shows or hides the display, and because
 * HandleTime returns early while the timer text is inactive, it also starts and pauses both
 * clocks. Once GameOver has set its flag, the clocks stay stopped for the life of the object.
 */
#include "game/flow/TimerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/loc/Localization.h"
#include "engine/prefs/Leaderboard.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasGroupFade.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextGraphic.h"
#include "game/audio/AudioObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreens.h"

NG_TYPE(TimerController, Behaviour) {
    t.Field("timerText", &TimerController::timerText);
    t.Field("ordersText", &TimerController::ordersText);
    t.Field("bonusTextPrefab", &TimerController::bonusTextPrefab);
    t.Field("timeElapsed", &TimerController::timeElapsed);
    t.Field("currentTimerInSeconds", &TimerController::currentTimerInSeconds);
    t.Field("timeElapsedValue", &TimerController::timeElapsedValue);
    t.Field("bonusVerticalLayout", &TimerController::bonusVerticalLayout);
    t.Field("positiveNumberColor", &TimerController::positiveNumberColor);
    t.Field("negativeNumberColor", &TimerController::negativeNumberColor);
    t.Field("OrderAndTimeObj", &TimerController::OrderAndTimeObj);
    t.Field("warningSeconds", &TimerController::warningSeconds);
    t.Field("warningColor", &TimerController::warningColor);
    t.Field("warningTick", &TimerController::warningTick);
    t.Method("SetTimer", &TimerController::SetTimer);
    t.Method("SetCurrentSeconds", &TimerController::SetCurrentSeconds);
    t.Method("UpdateOrdersText", &TimerController::UpdateOrdersText);
    t.Method("GameOver", &TimerController::GameOver);
    t.Method("HandleTime", &TimerController::HandleTime);
}

namespace {
std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// This helper and the two below accept null, so an unassigned reference is skipped instead of
// dereferenced.
void SetActive(SceneObject* o, bool b) {
    if (o) o->SetActive(b);
}

SceneObject* ObjectOf(Component* c) { return c ? &c->gameObject() : nullptr; }

CanvasGroup* GroupOf(Component* c) { return c ? c->GetComponent<CanvasGroup>() : nullptr; }
}  // namespace

void TimerController::Awake() { instance = this; }

void TimerController::OnDestroy() {
    // Another controller may have taken the slot in its own Awake, so only the current holder
    // clears it.
    if (instance == this) instance = nullptr;
}

void TimerController::Update() { HandleTime(); }

// Without a game manager the run counts as not relaxing, so the countdown can end it.
bool TimerController::relaxing() const { return GameManager::instance && GameManager::instance->isRelaxMode(); }

// Fractions of a second are dropped: 65.9 reads 01:05. For 3725 the parts are 1 hour, 2 minutes
// and 5 seconds, which reads 01:02:05.
std::string TimerController::getTimeFormat(float tempTime) {
    if (tempTime < 0) return "00:00";
    int h = int(std::floor(tempTime / 3600.0f));
    int m = int(std::floor(std::fmod(tempTime, 3600.0f) / 60.0f));
    int s = int(std::floor(std::fmod(tempTime, 60.0f)));
    if (h >= 1) return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    return TwoDigits(m) + ":" + TwoDigits(s);
}

void TimerController::HandleTime() {
    TextGraphic* timer = timerText.get();
    // activeInHierarchy is also false when a parent is hidden, so hiding an enclosing panel pauses
    // both clocks too.
    if (!timer || !timer->gameObject().activeInHierarchy() || gameOver) return;
    // Tested before this frame's step, so the run ends the frame after the countdown drops below zero.
    if (currentTimerInSeconds < 0 && !relaxing()) {
        timer->SetText("00:00");
        currentTimerInSeconds = 0;
        GameOver();
        return;
    }
    // Seconds credited before the next call can still lift a value just below zero and save the
    // run. In relaxing mode the value sinks on below zero while the text stays at 00:00.
    currentTimerInSeconds -= Time::deltaTime();
    timer->SetText(getTimeFormat(currentTimerInSeconds));
    ShowLowTimeWarning(*timer);
    timeElapsedValue += Time::deltaTime();
    if (TextGraphic* elapsed = timeElapsed.get()) elapsed->SetText(getTimeFormat(timeElapsedValue));
}

void TimerController::ShowLowTimeWarning(TextGraphic& timer) {
    const bool low = !relaxing() && currentTimerInSeconds < warningSeconds;
    Transform& t = timer.transform();
    // The resting colour is taken only on entering the warning, because the lines below overwrite
    // timer.color on every low frame; taking it later would store a warning tint and restore that
    // on leaving.
    if (low != warning) {
        warning = low;
        if (low) {
            restingColor = timer.color;
        } else {
            timer.color = restingColor;
            t.SetLocalScale(Vector3::one);
            // No real second equals -1, since the time left is held at 0 or more, so the next
            // warning ticks on its first frame.
            lastTickSecond = -1;
        }
    }
    if (!low) return;
    // Each second begins big and bright and settles, with a tick as it begins.
    const float left = std::max(currentTimerInSeconds, 0.0f);
    // With 9.3 left, second is 10 and fresh is 0.3. Within each second fresh falls from just under
    // 1 to 0, and squaring it makes the pulse drop quickly and then settle gently.
    const int second = int(std::ceil(left));
    const float fresh = left - std::floor(left);
    // With 9.9 left, fresh is 0.9: the colour lies 0.486 of the way to the pale tint and the scale
    // is about 1.18. The alpha stays that of warningColor.
    timer.color = Color::Lerp(warningColor, Color(1, 0.85f, 0.8f, warningColor.a), fresh * fresh * 0.6f);
    t.SetLocalScale(Vector3::one * (1 + 0.22f * fresh * fresh));
    // Many frames share one second, so the tick waits for the number to change. A credit that
    // moves the countdown to another second within the warning range ticks as well.
    if (second != lastTickSecond) {
        lastTickSecond = second;
        if (AudioObject* tick = warningTick.get()) tick->PlayAudioOnThisObject();
    }
}

void TimerController::SetCurrentSeconds(float seconds) {
    currentTimerInSeconds += seconds;
    // The sign travels separately because getTimeFormat reads negative times as 00:00; -5 is
    // passed as 5 with true and shows as -00:05.
    AddNewBonus(std::fabs(seconds), seconds < 0);
}

void TimerController::AddNewBonus(float addSeconds, bool negative) {
    TextGraphic* prefab = bonusTextPrefab.get();
    Transform* layout = bonusVerticalLayout.get();
    // SetCurrentSeconds has already changed the countdown by now, so a missing reference costs
    // only the popup.
    if (!prefab || !layout) {
        Debug::LogWarning("TimerController " + gameObject().name + ": no " + (prefab ? "bonusVerticalLayout" : "bonusTextPrefab") +
                          "; the change of the countdown is not shown");
        return;
    }
    TextGraphic* popup = Instantiate(prefab, layout->position(), Quaternion::identity(), layout);
    if (!popup) return;
    popup->color = negative ? negativeNumberColor : positiveNumberColor;
    popup->SetText((negative ? "-" : "+") + getTimeFormat(addSeconds));
    StartTask(ShowAndHideBonusInfo(Ref<SceneObject>(&popup->gameObject())));
}

Task TimerController::ShowAndHideBonusInfo(Ref<SceneObject> bonusTextObj) {
    constexpr float kFade = 0.3f, kHold = 1.5f;
    if (!bonusTextObj) co_return;
    Ref<CanvasGroup> group = bonusTextObj->GetComponent<CanvasGroup>();
    // Made transparent before it is activated, so the popup does not flash at full strength ahead
    // of the fade.
    if (group) group->alpha = 0;
    bonusTextObj->SetActive(true);
    // The popup lasts about 2.1 seconds: 0.3 fading in, 1.5 held and 0.3 fading out.
    co_await FadeInHoldOut(group, kFade, kHold, kFade);
    // Tested again because the object may have been destroyed during the wait.
    if (bonusTextObj) Destroy(bonusTextObj.get());
}

void TimerController::SetTimer(bool b) {
    SceneObject* popups = bonusVerticalLayout ? &bonusVerticalLayout->gameObject() : nullptr;
    if (!b) {
        // Deactivating the text also halts HandleTime, so the countdown keeps its value while
        // hidden.
        SetActive(ObjectOf(timerText.get()), false);
        SetActive(OrderAndTimeObj.get(), false);
        SetActive(popups, false);
        return;
    }
    if (relaxing()) {
        // The countdown keeps running unseen so that the elapsed time keeps counting.
        if (TextGraphic* timer = timerText.get()) timer->SetEnabled(false);
        SetActive(popups, false);
        if (TextGraphic* orders = ordersText.get()) {
            SetActive(&orders->gameObject(), false);
            if (LayoutGroup* group = orders->gameObject().GetComponentInParent<LayoutGroup>()) {
                // The offsets are assigned, not added, so repeated calls do not shift the panel
                // further.
                group->padding.left = -7;
                group->padding.top = -13;
            }
        }
    }
    // Relaxing runs need this as well: it activates the timer text's object, without which
    // HandleTime would return early.
    StartTask(ShowInfoFadeIn());
}

Task TimerController::ShowInfoFadeIn() {
    constexpr float kFade = 1.0f;
    Ref<TextGraphic> timer = timerText;
    // Looks the canvas group up on each use, so one that disappears in mid-fade is simply skipped.
    auto alpha = [&](float a) {
        if (CanvasGroup* g = GroupOf(timer.get())) g->alpha = a;
    };
    alpha(0);
    SetActive(ObjectOf(timer.get()), true);
    SetActive(OrderAndTimeObj.get(), true);
    if (!relaxing()) SetActive(bonusVerticalLayout ? &bonusVerticalLayout->gameObject() : nullptr, true);
    for (float t = 0; t < kFade; t += Time::deltaTime()) {
        alpha(Mathf::Clamp01(t / kFade));
        co_await NextFrame();
    }
    // Inside the loop t is below kFade, so the fade stops just short of 1 and the full value is
    // set here.
    alpha(1);
}

void TimerController::UpdateOrdersText() {
    TextGraphic* orders = ordersText.get();
    if (!orders) return;
    std::string label = Localization::GetLocalizedString("LocTable", "Orders");
    // A missing entry comes back as a message containing this phrase, not as an empty string, so
    // it is recognised by searching for it.
    if (label.find("No translation found") != std::string::npos) label = "Orders";
    const std::string count = std::to_string(GameManager::instance ? GameManager::instance->ordersCompleted : 0);
    // For Arabic the count is written first and the shaped label last, to suit right-to-left
    // reading; other languages get the label, a colon and the count.
    if (PlayerPrefs::GetInt("languagePref", 0) == 14)
        orders->SetText("<color=#FFC749>" + count + "</color> :" + ArabicFixer::Fix(label, true, true));
    else
        orders->SetText(label + ": <color=#FFC749>" + count + "</color>");
}

void TimerController::GameOver() {
    // Set before anything else so that HandleTime returns early on later frames and does not end
    // the same run again.
    gameOver = true;
    // Only Endless runs are ranked; a relaxing run has no score to compare.
    if (GameManager::instance && GameManager::instance->gameMode == GameModes::Endless) {
        std::string error;
        // A run that cannot be recorded is only logged; the game-over sequence still follows.
        if (!Leaderboard::Main().AddRun(timeElapsedValue, &error)) Debug::LogError(error);
    }
    if (GameScreens::current) GameScreens::current->CallOverEndlessMode();
    else Debug::LogError("TimerController: the countdown ran out but no interface is there to show the game-over screen");
}
