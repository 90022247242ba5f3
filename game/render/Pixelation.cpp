/*
 * Registers the pixelation settings for data and hands them to the volume system as parameters.
 */
#include "game/render/Pixelation.h"

#include "engine/data/Reflect.h"

NG_TYPE_NAMED(PSX::Pixelation, VolumeComponent, PSX_Pixelation, "Pixelation") {
    t.Field("widthPixelation", &PSX::Pixelation::widthPixelation);
    t.Field("heightPixelation", &PSX::Pixelation::heightPixelation);
    t.Field("colorPrecision", &PSX::Pixelation::colorPrecision);
}

namespace PSX {

Pixelation::Pixelation() { Parameters(widthPixelation, heightPixelation, colorPrecision); }

// Reports active whatever the values are; PixelationPass does not ask and only checks that the
// component exists.
bool Pixelation::IsActive() const { return true; }

bool Pixelation::IsTileCompatible() const { return false; }

}  // namespace PSX
