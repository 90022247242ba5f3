/*
 * Registers `active` for content and flips the override flags of all listed parameters.
 */
#include "engine/render/VolumeComponent.h"

#include "engine/data/Reflect.h"

NG_TYPE(VolumeComponent, Component) { t.Field("active", &VolumeComponent::active); }

void VolumeComponent::SetAllOverridesTo(bool state) {
    for (auto* p : params_) p->overrideState = state;
}
