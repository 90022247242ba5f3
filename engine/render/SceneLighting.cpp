/*
 * Copies one component's ambient light and sky into the global RenderSettings, where the latest
 * Apply call wins.
 */
#include "engine/render/SceneLighting.h"

#include "engine/data/Reflect.h"
#include "engine/render/RenderSettings.h"

NG_TYPE(SceneLighting, Behaviour) {
    t.Field("ambientLight", &SceneLighting::ambientLight);
    t.Field("skybox", &SceneLighting::skybox);
}

void SceneLighting::Apply() {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::skybox = skybox;
}
