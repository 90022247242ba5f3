#pragma once
#include "engine/ui/Graphic.h"

struct Image;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture or a plain coloured rectangle; Filled shows the part `fillAmount` of it (bars, the
// crosshair's ring).
class UIImage : public Graphic {
public:
    const Image* texture = nullptr;  // null: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillClockwise = true;

    void Populate(UIDrawContext& ctx, const UIRect& rect) override;
};
