#pragma once
#include "engine/core/Task.h"
#include "engine/scene/Object.h"

class CanvasGroup;

// Fades a canvas group from 0 to 1 over `fadeIn` seconds of game time, holds it for `hold`, then
// back to 0 over `fadeOut`; for lines that come and go on their own. A group that goes away
// meanwhile ends the fade.
Task FadeInHoldOut(Ref<CanvasGroup> group, float fadeIn, float hold, float fadeOut);
