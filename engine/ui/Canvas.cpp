/*
 * Keeps the one window size that all canvases share and works out from it how many pixels a canvas
 * unit covers.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"

NG_ENUM(RenderMode, {{"ScreenSpaceOverlay", 0}, {"WorldSpace", 1}});
NG_ENUM(CanvasScaleMode, {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});

NG_TYPE(Canvas, Behaviour) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("scaleMode", &Canvas::scaleMode);
    t.Field("scaleFactor", &Canvas::constantScaleFactor);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

namespace {
Vector2& Screen() {
    static Vector2 s{1280, 720};
    return s;
}
}  // namespace

Vector2 Canvas::screenSize() { return Screen(); }
// At least one pixel each way, which keeps the logarithms in scaleFactor finite.
void Canvas::SetScreenSize(int width, int height) { Screen() = Vector2(float(std::max(1, width)), float(std::max(1, height))); }

// World canvases, and a fixed factor or reference size of zero or less, give 1.
float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blend in log space so that matching halfway treats a doubled width like a halved height.
    Vector2 s = Screen();
    // With a 1920x1080 reference, a 3840x1080 window gives lw = 1 and lh = 0: matching the width
    // scales by 2, the height by 1, halfway by about 1.41.
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    return std::pow(2.0f, lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

// The walk starts at the parent, so the canvas does not find itself.
bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}
