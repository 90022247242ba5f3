/*
 * Registers the fog settings by field name and passes them to the VolumeComponent base as its
 * parameters.
 */
#include "game/render/Fog.h"

#include "engine/data/Reflect.h"

NG_TYPE_NAMED(PSX::Fog, VolumeComponent, PSX_Fog, "Fog") {
    t.Field("fogDensity", &PSX::Fog::fogDensity);
    t.Field("fogDistance", &PSX::Fog::fogDistance);
    t.Field("fogColor", &PSX::Fog::fogColor);
    t.Field("fogNear", &PSX::Fog::fogNear);
    t.Field("fogFar", &PSX::Fog::fogFar);
    t.Field("fogAltScale", &PSX::Fog::fogAltScale);
    t.Field("fogThinning", &PSX::Fog::fogThinning);
    t.Field("noiseScale", &PSX::Fog::noiseScale);
    t.Field("noiseStrength", &PSX::Fog::noiseStrength);
}

namespace PSX {

// A new setting needs adding here, in the registration above, and in FogController and FogPass to
// reach the shader.
Fog::Fog() {
    Parameters(fogDensity, fogDistance, fogColor, fogNear, fogFar, fogAltScale, fogThinning, noiseScale, noiseStrength);
}

// Independent of the settings: a density of 0 still reports active.
bool Fog::IsActive() const { return true; }

bool Fog::IsTileCompatible() const { return false; }

}  // namespace PSX
