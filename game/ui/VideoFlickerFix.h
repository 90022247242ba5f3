#pragma once
#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class RawImage;

// Fades a video image in each time it is shown, so its first, not yet decoded frames never show.
class VideoFlickerFix : public Behaviour {
public:
    Ref<RawImage> myRawImage;

    void OnEnable() override;
    void OnDisable() override { StopCor(); }
    void StopCor();

    static constexpr float kDelay = 0.15f, kFadeTime = 0.4f;

private:
    Task fadeInRawImage();
    TaskHandle tempCor;
};
