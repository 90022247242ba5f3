/*
 * Drives the fog record of a volume profile from the fields of a scene behaviour. Describe exposes
 * those fields by name, and SetParams, run from Update, finds the record once and then overwrites
 * nine values in it per call.
 */
#include "game/render/FogController.h"

#include "engine/data/Reflect.h"

NG_TYPE_NAMED(PSX::FogController, Behaviour, PSX_FogController, "FogController") { PSX::FogController::Describe(t); }

namespace PSX {

// Being a member lets it take pointers to the protected fields.
void FogController::Describe(TypeBuilder<FogController>& t) {
    t.Field("volumeProfile", &FogController::volumeProfile);
    t.Field("isEnabled", &FogController::isEnabled);
    t.Field("fogDensity", &FogController::fogDensity);
    t.Field("fogDistance", &FogController::fogDistance);
    t.Field("fogNear", &FogController::fogNear);
    t.Field("fogFar", &FogController::fogFar);
    t.Field("fogAltScale", &FogController::fogAltScale);
    t.Field("fogThinning", &FogController::fogThinning);
    t.Field("noiseScale", &FogController::noiseScale);
    t.Field("noiseStrength", &FogController::noiseStrength);
    t.Field("fogColor", &FogController::fogColor);
}

void FogController::SetParams() {
    // While isEnabled is false the record keeps its last values; the fog isn't removed.
    if (!isEnabled || !volumeProfile) return;
    if (!fog) {
        Fog* found = nullptr;
        if (volumeProfile->TryGet(found)) fog = found;
    }
    // Still null when the profile yields no fog record; the search then repeats on the next call.
    if (!fog) return;
    fog->fogDensity.value = fogDensity;
    fog->fogDistance.value = fogDistance;
    fog->fogNear.value = fogNear;
    fog->fogFar.value = fogFar;
    fog->fogAltScale.value = fogAltScale;
    fog->fogThinning.value = fogThinning;
    fog->noiseScale.value = noiseScale;
    fog->noiseStrength.value = noiseStrength;
    fog->fogColor.value = fogColor;
}

}  // namespace PSX
