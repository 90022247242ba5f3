#include "game/ui/FPSDisplay.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/ui/TextGraphic.h"

NG_TYPE(FPSDisplay, Behaviour) { t.Field("fpsText", &FPSDisplay::fpsText); }

int FPSDisplay::Step(float unscaledFrameTime) {
    deltaTime += (unscaledFrameTime - deltaTime) * 0.1f;
    // A frame of no time (the first of a run) would read infinity.
    if (deltaTime <= 0) return 0;
    return int(std::ceil(1.0f / deltaTime));
}

std::string FPSDisplay::Format(int fps) { return std::to_string(fps) + " FPS"; }

void FPSDisplay::Update() {
    const int fps = Step(Time::unscaledDeltaTime());
    if (TextGraphic* t = fpsText.get()) t->SetText(Format(fps));
}
