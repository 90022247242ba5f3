#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UIGeometry.h"

class UIDrawContext;
class RectTransform;
class Canvas;

// Something drawn in a canvas: a colour, whether it takes pointer input, and its triangles.
// `tint` is the state colour a control puts on its target graphic (highlighted, pressed...).
class Graphic : public Behaviour {
public:
    Color color = Color::white;
    bool raycastTarget = true;
    Color tint = Color::white;

    // Adds its triangles for its rectangle `rect` (own space).
    virtual void Populate(UIDrawContext& ctx, const UIRect& rect) {}
    // Whether a point (own space) inside its rectangle takes the pointer.
    virtual bool HitTest(Vector2 local, const UIRect& rect) const { return rect.Contains(local); }
    Color drawColor() const { return color * tint; }
    RectTransform* rectTransform() const;
    Canvas* canvas() const;
};
