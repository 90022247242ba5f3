/*
 * Pushes the dithering settings of a scene behaviour into a volume profile, whose record is looked
 * up once and then kept.
 */
#include "game/render/DitheringController.h"

#include "engine/data/Reflect.h"

NG_TYPE_NAMED(PSX::DitheringController, Behaviour, PSX_DitheringController, "DitheringController") {
    PSX::DitheringController::Describe(t);
}

namespace PSX {

// A static member, because the fields are protected and the registration block outside the class
// couldn't name them.
void DitheringController::Describe(TypeBuilder<DitheringController>& t) {
    t.Field("volumeProfile", &DitheringController::volumeProfile);
    t.Field("isEnabled", &DitheringController::isEnabled);
    t.Field("patternIndex", &DitheringController::patternIndex);
    t.Field("ditherThreshold", &DitheringController::ditherThreshold);
    t.Field("ditherStrength", &DitheringController::ditherStrength);
    t.Field("ditherScale", &DitheringController::ditherScale);
}

void DitheringController::SetParams() {
    // Disabling only stops the copying: the values last written stay in the record.
    if (!isEnabled || !volumeProfile) return;
    // A record that wasn't found is searched for again on the next call.
    if (!dithering) {
        Dithering* found = nullptr;
        if (volumeProfile->TryGet(found)) dithering = found;
    }
    if (!dithering) return;
    dithering->patternIndex.value = patternIndex;
    dithering->ditherThreshold.value = ditherThreshold;
    dithering->ditherStrength.value = ditherStrength;
    dithering->ditherScale.value = ditherScale;
}

}  // namespace PSX
