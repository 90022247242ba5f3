/*
 * Turns images into textured geometry: each Populate takes a rectangle in the graphic's own space
 * and hands rectangles or triangles to the draw context, coloured by drawColor(). UIImage can draw
 * just part of itself, cropping the texture to match instead of squeezing it. RawImage draws its
 * whole rectangle with the part of the texture that uvRect names.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/Image.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIImage.h"

NG_ENUM(ImageType, {{"Simple", 0}, {"Filled", 1}});
NG_ENUM(FillMethod, {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});

NG_TYPE(Graphic, Behaviour) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}
NG_TYPE(UIImage, Graphic) {
    t.Field("type", &UIImage::type);
    t.Field("fillMethod", &UIImage::fillMethod);
    t.Field("fillAmount", &UIImage::fillAmount);
    t.Field("fillClockwise", &UIImage::fillClockwise);
}
NG_TYPE(RawImage, Graphic) {}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    Canvas* root = nullptr;
    // The walk goes on past a match, so with nested canvases the outermost one wins; null when
    // there is none.
    for (const SceneObject* o = &gameObject(); o; o = o->parentObject())
        if (auto c = o->GetComponent<Canvas>()) root = c;
    return root;
}

void UIImage::Populate(UIDrawContext& ctx, const UIRect& r) {
    Color c = drawColor();
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (type == ImageType::Simple || f >= 1) {
        ctx.Rect(r, c, texture);
        return;
    }
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        // Rectangle and texture are cut by the same f: at 0.25 the left quarter of the rectangle
        // shows the left quarter of the texture.
        ctx.Rect({r.x, r.y, r.width * f, r.height}, c, texture, {0, 0, f, 1});
    } else if (fillMethod == FillMethod::Vertical) {
        ctx.Rect({r.x, r.y, r.width, r.height * f}, c, texture, {0, 0, 1, f});
    } else {
        // A fan from the centre, starting at the top.
        const int segments = 48;
        // Each slice spans at most 7.5 degrees: f = 0.25 gives 12 triangles over a quarter turn.
        int n = std::max(1, int(std::ceil(segments * f)));
        Vector2 ctr = r.center();
        auto at = [&](float t) {
            float ang = 3.14159265f * 0.5f + (fillClockwise ? -1.0f : 1.0f) * t * 2 * 3.14159265f;
            float dx = std::cos(ang), dy = std::sin(ang);
            // At 45 degrees dx and dy are about 0.707, so k is about 1.414 and the point lands on
            // the corner.
            float k = 1.0f / std::max(std::abs(dx), std::abs(dy));  // out to the rectangle's edge
            return Vector2(ctr.x + dx * k * r.width * 0.5f, ctr.y + dy * k * r.height * 0.5f);
        };
        // v is flipped: y grows upwards in the rectangle, and its top edge gets v = 0.
        auto uvOf = [&](Vector2 p) { return Vector2((p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height); };
        for (int i = 0; i < n; ++i) {
            float t0 = f * float(i) / float(n), t1 = f * float(i + 1) / float(n);
            Vector2 p[3] = {ctr, at(t0), at(t1)};
            Vector2 uv[3] = {uvOf(p[0]), uvOf(p[1]), uvOf(p[2])};
            ctx.Triangle(p, uv, c, texture, false);
        }
    }
}

void RawImage::Populate(UIDrawContext& ctx, const UIRect& r) { ctx.Rect(r, drawColor(), texture, uvRect); }
