/*
 * Fades a canvas group in and out as a coroutine that sets alpha once a frame.
 */
#include "engine/ui/CanvasGroupFade.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace {
// The reference stays valid because the awaiting caller keeps the group in its own frame.
Task FadeTo(Ref<CanvasGroup>& group, float from, float to, float seconds) {
    for (float t = 0; t < seconds && group; t += Time::deltaTime()) {
        group->alpha = from + (to - from) * t / seconds;
        co_await NextFrame();
    }
    // The loop stops short of the target, so it is set here; with zero seconds this is the whole
    // fade.
    if (group) group->alpha = to;
}
}  // namespace

Task FadeInHoldOut(Ref<CanvasGroup> group, float fadeIn, float hold, float fadeOut) {
    co_await FadeTo(group, 0, 1, fadeIn);
    co_await WaitForSeconds(hold);
    co_await FadeTo(group, 1, 0, fadeOut);
}
