/*
 * Registers the dithering settings by field name and hands them to the VolumeComponent base as its
 * parameters.
 */
#include "game/render/Dithering.h"

#include "engine/data/Reflect.h"

NG_TYPE_NAMED(PSX::Dithering, VolumeComponent, PSX_Dithering, "Dithering") {
    t.Field("patternIndex", &PSX::Dithering::patternIndex);
    t.Field("ditherThreshold", &PSX::Dithering::ditherThreshold);
    t.Field("ditherStrength", &PSX::Dithering::ditherStrength);
    t.Field("ditherScale", &PSX::Dithering::ditherScale);
}

namespace PSX {

Dithering::Dithering() { Parameters(patternIndex, ditherThreshold, ditherStrength, ditherScale); }

// Constant, so no setting, not even a strength of 0, reports the effect as off.
bool Dithering::IsActive() const { return true; }

bool Dithering::IsTileCompatible() const { return false; }

}  // namespace PSX
