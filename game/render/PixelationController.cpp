/*
 * Pushes this behaviour's values into the profile's Pixelation component, from which
 * PixelationPass later reads its settings. With default values on both sides, 512 x 512 at
 * precision 32 becomes 512 x 256 at 16.
 */
#include "game/render/PixelationController.h"

#include "engine/data/Reflect.h"

NG_TYPE_NAMED(PSX::PixelationController, Behaviour, PSX_PixelationController, "PixelationController") {
    PSX::PixelationController::Describe(t);
}

namespace PSX {

void PixelationController::Describe(TypeBuilder<PixelationController>& t) {
    t.Field("volumeProfile", &PixelationController::volumeProfile);
    t.Field("isEnabled", &PixelationController::isEnabled);
    t.Field("widthPixelation", &PixelationController::widthPixelation);
    t.Field("heightPixelation", &PixelationController::heightPixelation);
    t.Field("colorPrecision", &PixelationController::colorPrecision);
}

void PixelationController::SetParams() {
    // Switching isEnabled off stops the copying but leaves the last written values in the
    // component.
    if (!isEnabled || !volumeProfile) return;
    // The lookup repeats until it succeeds, then the reference is kept.
    if (!pixelation) {
        Pixelation* found = nullptr;
        if (volumeProfile->TryGet(found)) pixelation = found;
    }
    if (!pixelation) return;
    pixelation->widthPixelation.value = widthPixelation;
    pixelation->heightPixelation.value = heightPixelation;
    pixelation->colorPrecision.value = colorPrecision;
}

}  // namespace PSX
