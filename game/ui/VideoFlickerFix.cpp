/*
 * Disables the image until the end of the frame, waits kDelay, then raises its alpha over
 * kFadeTime. OnEnable stops the task it holds before starting another, and OnDisable stops it too,
 * so two fades do not fight over the colour.
 */
#include "game/ui/VideoFlickerFix.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RawImage.h"

NG_TYPE(VideoFlickerFix, Behaviour) {
    t.Field("myRawImage", &VideoFlickerFix::myRawImage);
    t.Method("StopCor", &VideoFlickerFix::StopCor);
}

void VideoFlickerFix::OnEnable() {
    if (!myRawImage) myRawImage = gameObject().GetComponent<RawImage>();
    StopCor();
    tempCor = StartTask(fadeInRawImage());
}

void VideoFlickerFix::StopCor() {
    if (tempCor) StopTask(tempCor);
    tempCor = {};
}

Task VideoFlickerFix::fadeInRawImage() {
    RawImage* image = myRawImage.get();
    if (!image) co_return;
    image->SetEnabled(false);
    image->color = Color(0, 0, 0, 0);
    co_await WaitForEndOfFrame();
    if (!(image = myRawImage.get())) co_return;
    image->SetEnabled(true);
    co_await WaitForSeconds(kDelay);
    const Color from(1, 1, 1, 0), to(1, 1, 1, 1);
    for (float elapsed = 0; elapsed <= kFadeTime; elapsed += Time::deltaTime()) {
        if (!(image = myRawImage.get())) co_return;
        // At 0.1 s of 0.4 s, alpha is 0.25.
        image->color = from + (to - from) * std::clamp(elapsed / kFadeTime, 0.0f, 1.0f);
        co_await NextFrame();
    }
    // The last step can jump past kFadeTime, which leaves the loop short of full alpha.
    if ((image = myRawImage.get())) image->color = to;
    tempCor = {};
}
