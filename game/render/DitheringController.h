#pragma once
#include <memory>

#include "engine/render/VolumeProfile.h"
#include "engine/scene/Behaviour.h"
#include "game/render/Dithering.h"

template <class T> class TypeBuilder;

namespace PSX {

// Copies its values into the Dithering record of its profile every frame.
class DitheringController : public Behaviour {
public:
    void Update() override { SetParams(); }
    void SetParams();

    static void Describe(TypeBuilder<DitheringController>& t);

protected:
    std::shared_ptr<VolumeProfile> volumeProfile;
    bool isEnabled = true;
    Ref<Dithering> dithering;
    int patternIndex = 0;
    float ditherThreshold = 1;
    float ditherStrength = 1;
    float ditherScale = 2;
};

}  // namespace PSX
