#pragma once
#include <memory>

#include "engine/render/VolumeProfile.h"
#include "engine/scene/Behaviour.h"
#include "game/render/Pixelation.h"

template <class T> class TypeBuilder;

namespace PSX {

// Copies its values into the Pixelation record of its profile every frame.
class PixelationController : public Behaviour {
public:
    void Update() override { SetParams(); }
    void SetParams();

    static void Describe(TypeBuilder<PixelationController>& t);

protected:
    std::shared_ptr<VolumeProfile> volumeProfile;
    bool isEnabled = true;
    Ref<Pixelation> pixelation;
    float widthPixelation = 512;
    float heightPixelation = 256;
    float colorPrecision = 16;
};

}  // namespace PSX
