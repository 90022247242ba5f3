/*
 * Feeds a wrapping angle into the sky material's `_Rotation` each frame; with no material set, the
 * angle still advances.
 */
#include "game/ui/SkyRotator.h"

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/render/Material.h"

NG_TYPE(SkyRotator, Behaviour) { t.Field("skyMat", &SkyRotator::skyMat); }

float SkyRotator::Step(float seconds) {
    if (Material* m = skyMat.get()) m->SetFloat("_Rotation", rotationFloat);
    rotationFloat += kDegreesPerSecond * seconds;
    if (rotationFloat >= 360) rotationFloat = 0;
    return rotationFloat;
}

void SkyRotator::Update() { Step(Time::deltaTime()); }
