#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class TextGraphic;

// A frame-rate readout, smoothed so that it can be read.
class FPSDisplay : public Behaviour {
public:
    Ref<TextGraphic> fpsText;

    void Update() override;
    // Moves the smoothed frame time a tenth of the way towards `unscaledFrameTime` and returns
    // the reading, the next whole number at or above 1 / smoothed time.
    int Step(float unscaledFrameTime);
    static std::string Format(int fps);

private:
    float deltaTime = 0;
};
