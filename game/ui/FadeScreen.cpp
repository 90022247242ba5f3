/*
 * Gives the covering screens one static way to reach the overlay and its line of text. The
 * accessors look both up through the interface controller on each call and keep no state of their
 * own. The tasks build on them: typing and erasing rewrite the line step by step in real time,
 * while rolling moves its rectangle in game time.
 */
#include "game/ui/FadeScreen.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Utf8.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "game/audio/AudioController.h"
#include "game/story/DialogController.h"
#include "game/ui/UIController.h"

namespace {
// The dialogs' own default, for a scene that has no dialog controller.
constexpr float kDefaultLetterShowSpeed = 0.002f;

void Tick() {
    if (AudioController* audio = AudioController::instance) audio->SpawnDialogLetterTick();
}
}  // namespace

CanvasGroup* FadeScreen::group() { return UIController::instance ? UIController::instance->fadeScreen.get() : nullptr; }

TextGraphic* FadeScreen::line() {
    return UIController::instance ? UIController::instance->fadeScreenTextNormal.get() : nullptr;
}

float FadeScreen::alpha() {
    CanvasGroup* g = group();
    return g ? g->alpha : 0.0f;
}

void FadeScreen::SetAlpha(float alpha) {
    if (CanvasGroup* g = group()) g->alpha = alpha;
}

void FadeScreen::SetBlocking(bool b) {
    if (CanvasGroup* g = group()) g->blocksRaycasts = b;
}

std::string FadeScreen::text() {
    TextGraphic* t = line();
    return t ? t->text : std::string();
}

void FadeScreen::SetText(const std::string& text) {
    if (TextGraphic* t = line()) t->SetText(text);
}

float FadeScreen::LetterTime() {
    const DialogController* dialogs = DialogController::instance;
    // Without a dialog controller this gives 0.002 * 2 = 0.004 s.
    return (dialogs ? dialogs->letterShowSpeed : kDefaultLetterShowSpeed) * 2;
}

float FadeScreen::FadeFraction(float elapsed) { return std::clamp(elapsed / kFadeTime, 0.0f, 1.0f); }

// The text is taken by value because the task outlives the call that started it. Decoding first
// makes a multi-byte character appear whole, and the first step replaces whatever the line held.
Task FadeScreen::TypeText(std::string text) {
    std::u32string shown;
    for (char32_t c : Utf8::Decode(text)) {
        shown.push_back(c);
        SetText(Utf8::Encode(shown));
        Tick();
        co_await WaitForSecondsRealtime(LetterTime());
    }
}

Task FadeScreen::EraseText(size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Tick();
        // The line is read again at each step, so erasing works on what stands there now. Steps
        // beyond an empty line still tick and wait.
        std::u32string shown = Utf8::Decode(text());
        if (!shown.empty()) shown.pop_back();
        SetText(Utf8::Encode(shown));
        co_await WaitForSecondsRealtime(LetterTime());
    }
}

// For a screen 1000 high and a text 3000 high, travel is 2000: the offset runs from -2000 through
// 0 at half time to 2000. A duration of zero or less gives the end position.
float FadeScreen::RollOffset(float elapsed, float seconds, float screenHeight, float textHeight) {
    const float travel = (screenHeight + textHeight) * 0.5f;
    const float t = seconds > 0 ? std::clamp(elapsed / seconds, 0.0f, 1.0f) : 1.0f;
    return -travel + 2 * travel * t;
}

Task FadeScreen::RollText(std::string text, float seconds) {
    SetText(text);
    TextGraphic* t = line();
    RectTransform* rt = t ? t->gameObject().GetComponent<RectTransform>() : nullptr;
    RectTransform* screen = rt ? rt->parentRect() : nullptr;
    if (!rt || !screen) {
        // With nothing to move, the same time still passes, which keeps the caller's sequence in
        // step.
        co_await WaitForSeconds(seconds);
        co_return;
    }
    // Held by Ref and fetched each frame, since the line may be destroyed during the roll.
    const Ref<RectTransform> placed = rt;
    const Vector2 rest = rt->anchoredPosition;
    const float textHeight = t->preferredHeight(rt->size().x);
    const float screenHeight = screen->size().y;
    for (float elapsed = 0; elapsed < seconds; elapsed += Time::deltaTime()) {
        if (RectTransform* r = placed.get()) r->anchoredPosition = {rest.x, rest.y + RollOffset(elapsed, seconds, screenHeight, textHeight)};
        co_await NextFrame();
    }
    if (RectTransform* r = placed.get()) r->anchoredPosition = rest;
}
