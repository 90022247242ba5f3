/*
 * Shows a short localized message that fades in, holds and fades out. Show sets the text and
 * starts the task, which hides the objects and clears shown_ when it finishes.
 */
#include "game/ui/FeedbackPopup.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasGroupFade.h"
#include "game/ui/LocalizeString.h"

NG_TYPE(FeedbackPopup, Behaviour) {
    t.Field("line", &FeedbackPopup::line);
    t.Field("group", &FeedbackPopup::group);
    t.Field("holdSeconds", &FeedbackPopup::holdSeconds);
    t.Method("Show", &FeedbackPopup::Show);
}

namespace {
constexpr float kFadeIn = 0.12f, kFadeOut = 0.35f;
}

void FeedbackPopup::Show(const std::string& entry) {
    LocalizeString* text = line.get();
    if (!text || entry.empty()) return;
    shown_ = entry;
    text->ChangeLocalizationTo(entry);
    SetShown(true);
    // A message still fading is stopped first; otherwise its task would reach SetShown(false) and
    // hide the new one early.
    StopTask(fading_);
    fading_ = StartTask(FadeInAndOut());
}

void FeedbackPopup::SetShown(bool b) {
    if (CanvasGroup* g = group.get()) g->gameObject().SetActive(b);
    if (LocalizeString* text = line.get()) text->gameObject().SetActive(b);
}

Task FeedbackPopup::FadeInAndOut() {
    co_await FadeInHoldOut(group, kFadeIn, holdSeconds, kFadeOut);
    SetShown(false);
    shown_.clear();
}
