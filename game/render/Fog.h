/*
 * Holds the fog values that FogController fills in and FogPass passes to the shader.
 */
#pragma once
#include "engine/render/IPostProcessComponent.h"
#include "engine/render/VolumeComponent.h"

namespace PSX {

// Settings of the distance and height fog.
class Fog : public VolumeComponent, public IPostProcessComponent {
public:
    FloatParameter fogDensity{1};
    FloatParameter fogDistance{10};
    // Opaque white here, while FogController starts from black with zero alpha and overwrites this
    // when it copies.
    ColorParameter fogColor{Color(1, 1, 1, 1)};
    FloatParameter fogNear{1};
    FloatParameter fogFar{100};
    FloatParameter fogAltScale{10};
    FloatParameter fogThinning{100};
    FloatParameter noiseScale{100};
    FloatParameter noiseStrength{0.05f};

    Fog();
    bool IsActive() const override;
    bool IsTileCompatible() const override;
};

}  // namespace PSX
