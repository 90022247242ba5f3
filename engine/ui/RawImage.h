#pragma once
#include "engine/ui/Graphic.h"

struct Image;

// A texture drawn as it is, with the part of it given by uvRect (x, y, width, height, y up).
class RawImage : public Graphic {
public:
    const Image* texture = nullptr;
    UIRect uvRect{0, 0, 1, 1};

    void Populate(UIDrawContext& ctx, const UIRect& rect) override;
};
