/*
 * Holds a second set of the fog settings, which Update writes over those in the profile's record.
 */
#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/VolumeProfile.h"
#include "engine/scene/Behaviour.h"
#include "game/render/Fog.h"

template <class T> class TypeBuilder;

namespace PSX {

// Copies its values into the Fog record of its profile every frame.
class FogController : public Behaviour {
public:
    void Update() override { SetParams(); }
    void SetParams();

    static void Describe(TypeBuilder<FogController>& t);

protected:
    std::shared_ptr<VolumeProfile> volumeProfile;
    bool isEnabled = true;
    // Cached by SetParams after the first successful lookup; null until then.
    Ref<Fog> fog;
    float fogDensity = 1;
    float fogDistance = 10;
    float fogNear = 1;
    float fogFar = 100;
    float fogAltScale = 10;
    float fogThinning = 100;
    float noiseScale = 100;
    float noiseStrength = 0.05f;
    // Zero alpha until set; the fog record's own default is opaque white.
    Color fogColor{0, 0, 0, 0};
};

}  // namespace PSX
