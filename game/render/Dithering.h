/*
 * Holds the values that DitheringController writes and DitheringPass sends to the shader.
 */
#pragma once
#include "engine/render/IPostProcessComponent.h"
#include "engine/render/VolumeComponent.h"

namespace PSX {

// Settings of the ordered-dithering effect.
class Dithering : public VolumeComponent, public IPostProcessComponent {
public:
    IntParameter patternIndex{0};
    // DitheringController starts from 1 instead, and its copy overwrites this value.
    FloatParameter ditherThreshold{512};
    FloatParameter ditherStrength{1};
    FloatParameter ditherScale{2};

    Dithering();
    bool IsActive() const override;
    bool IsTileCompatible() const override;
};

}  // namespace PSX
