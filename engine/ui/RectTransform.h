#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

class Canvas;
class SceneObject;

// Placement of an interface element inside its parent's rectangle, next to the object's
// Transform: anchors (fractions of the parent), a pivot (fraction of itself), the pivot's offset
// from the anchors and the size beyond the anchors. Units are canvas units, y up. The
// Transform's rotation about z and its scale apply about the pivot; its position is not used.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    // Its rectangle in its own space (the pivot at the origin).
    UIRect rect() const;
    Vector2 size() const { auto r = rect(); return {r.width, r.height}; }
    // Its own space to its root canvas's space.
    Affine2 canvasMatrix() const;
    // Its own space to screen pixels (y up, origin bottom left); for world canvases the same as canvasMatrix.
    Affine2 screenMatrix() const;
    // Corners in screen pixels, y up: lower left, upper left, upper right, lower right.
    void GetScreenCorners(Vector2 out[4]) const;
    Canvas* rootCanvas() const;
    RectTransform* parentRect() const;

    // Changes sizeDelta so that the size along axis 0 (x) or 1 (y) becomes `size`.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors to the parent's left/top edge (axis 0: left, 1: top) at `inset` with `size`.
    void SetInsetAndSizeFromParentEdge(int axis, float inset, float size);

    // Rectangle and matrix of any object inside a canvas; objects without a RectTransform fill
    // their parent. False when the object is not inside a canvas.
    static bool Resolve(const SceneObject& obj, UIRect& rect, Affine2& toCanvas, Canvas** canvas = nullptr);
    // The steps Resolve takes from the root down, for walks that visit the whole tree: the root
    // canvas's own object, and an object from its parent's rectangle and matrix (`rt` null: it
    // fills its parent).
    static void ResolveRoot(const Canvas& root, const RectTransform* rt, UIRect& rect, Affine2& toCanvas);
    static void ResolveChild(const SceneObject& obj, const RectTransform* rt, const UIRect& parentRect,
                             const Affine2& parentToCanvas, UIRect& rect, Affine2& toCanvas);
};
