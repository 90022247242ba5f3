#pragma once
#include "engine/render/IPostProcessComponent.h"
#include "engine/render/VolumeComponent.h"

namespace PSX {

// Settings of the pixelation: the pixel grid of the image and its colour precision.
class Pixelation : public VolumeComponent, public IPostProcessComponent {
public:
    FloatParameter widthPixelation{512};
    FloatParameter heightPixelation{512};
    FloatParameter colorPrecision{32};

    Pixelation();
    bool IsActive() const override;
    bool IsTileCompatible() const override;
};

}  // namespace PSX
