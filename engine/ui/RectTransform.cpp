/*
 * Works out where interface rectangles lie, by resolving the chain of objects from the root canvas
 * down to the one asked about. Each level yields a rectangle in its own space, with the pivot at
 * the origin and y upwards, and a matrix from that space to the canvas. Results are not stored
 * here: each query walks the chain again and so sees the latest fields. The two setters go the
 * other way, from a wanted size or inset back to anchors and sizeDelta.
 */
#include "engine/ui/RectTransform.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"

NG_TYPE(RectTransform, Component) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("pivot", &RectTransform::pivot);
}
NG_TYPE(CanvasGroup, Component) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
NG_TYPE(RectMask2D, Behaviour) {}
NG_TYPE(LayoutElement, Behaviour) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.Field("minWidth", &LayoutElement::minWidth);
    t.Field("minHeight", &LayoutElement::minHeight);
    t.Field("preferredWidth", &LayoutElement::preferredWidth);
    t.Field("preferredHeight", &LayoutElement::preferredHeight);
    t.Field("flexibleWidth", &LayoutElement::flexibleWidth);
    t.Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

namespace {
Canvas* RootCanvasOf(const SceneObject& obj) {
    Canvas* root = nullptr;
    // Keeps the last canvas found, which is the outermost; a nested canvas is resolved like any
    // other level.
    for (const SceneObject* o = &obj; o; o = o->parentObject())
        if (auto c = o->GetComponent<Canvas>()) root = c;
    return root;
}
}  // namespace

void RectTransform::ResolveRoot(const Canvas& root, const RectTransform* rt, UIRect& rect, Affine2& m) {
    Vector2 size = rt ? rt->sizeDelta : Vector2(100, 100);
    Vector2 pv = rt ? rt->pivot : Vector2(0.5f, 0.5f);
    if (root.renderMode == RenderMode::ScreenSpaceOverlay) {
        Vector2 screen = Canvas::screenSize();
        float s = root.scaleFactor();
        // An overlay canvas ignores its own sizeDelta and covers the screen in canvas units: 1920
        // by 1080 at a scale factor of 2 gives 960 by 540.
        size = Vector2(screen.x / s, screen.y / s);
        // Moves the pivot so that the rectangle's lower left corner falls on the canvas origin.
        m = Affine2::Translate(pv.x * size.x, pv.y * size.y);
    } else {
        m = Affine2{};
    }
    rect = {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}

void RectTransform::ResolveChild(const SceneObject& obj, const RectTransform* rt, const UIRect& pr, const Affine2& pm,
                                 UIRect& rect, Affine2& m) {
    // An object without a RectTransform is passed through, so its children anchor to the nearest
    // rectangle above it.
    if (!rt) {
        rect = pr;
        m = pm;
        return;
    }
    Vector2 amin = rt->anchorMin, amax = rt->anchorMax;
    // The anchors take a share of the parent and sizeDelta is added to it: parent width 200,
    // anchors 0.25 to 0.75 and sizeDelta -20 give 80. With equal anchors sizeDelta is the whole
    // size.
    float w = pr.width * (amax.x - amin.x) + rt->sizeDelta.x;
    float h = pr.height * (amax.y - amin.y) + rt->sizeDelta.y;
    // The reference point lies between the anchors at the pivot's fraction; anchoredPosition is
    // measured from there.
    float refX = pr.x + pr.width * (amin.x + (amax.x - amin.x) * rt->pivot.x);
    float refY = pr.y + pr.height * (amin.y + (amax.y - amin.y) * rt->pivot.y);
    Affine2 local = Affine2::Translate(refX + rt->anchoredPosition.x, refY + rt->anchoredPosition.y);
    const Transform& tr = obj.transform();
    Vector3 sc = tr.localScale();
    // Most elements are not turned: no need to take their angles apart.
    const Quaternion q = tr.localRotation();
    // Only the turn about z counts in this flat layout.
    float rz = q.x == 0 && q.y == 0 && q.z == 0 ? 0 : tr.localEulerAngles().z;
    if (rz != 0) local = local * Affine2::Rotate(rz);
    if (sc.x != 1 || sc.y != 1) local = local * Affine2::Scale(sc.x, sc.y);
    // A point is scaled first, then turned, then moved, and last taken through the parent's
    // matrix. As the pivot is the origin, scale and turn happen around it.
    m = pm * local;
    rect = {-rt->pivot.x * w, -rt->pivot.y * h, w, h};
}

namespace {
// From the root canvas's object down to `obj`, each level once.
void ResolveBelow(const Canvas& root, const SceneObject& obj, UIRect& rect, Affine2& m) {
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    // The recursion ends here, so root has to be obj itself or one of its ancestors, as
    // RootCanvasOf ensures.
    if (&root.gameObject() == &obj) {
        RectTransform::ResolveRoot(root, rt, rect, m);
        return;
    }
    UIRect pr;
    Affine2 pm;
    ResolveBelow(root, *obj.parentObject(), pr, pm);
    RectTransform::ResolveChild(obj, rt, pr, pm, rect, m);
}
}  // namespace

bool RectTransform::Resolve(const SceneObject& obj, UIRect& rect, Affine2& m, Canvas** canvasOut) {
    Canvas* root = RootCanvasOf(obj);
    // Outside a canvas rect, m and canvasOut are left as the caller set them.
    if (!root) return false;
    if (canvasOut) *canvasOut = root;
    ResolveBelow(*root, obj, rect, m);
    return true;
}

UIRect RectTransform::rect() const {
    UIRect r;
    Affine2 m;
    if (Resolve(gameObject(), r, m)) return r;
    // Without a canvas there is no parent size to resolve against, so sizeDelta alone serves as
    // the size.
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Affine2 RectTransform::canvasMatrix() const {
    UIRect r;
    Affine2 m;
    Resolve(gameObject(), r, m);
    return m;
}

Affine2 RectTransform::screenMatrix() const {
    UIRect r;
    Affine2 m;
    Canvas* c = nullptr;
    if (!Resolve(gameObject(), r, m, &c)) return m;
    if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
        float s = c->scaleFactor();
        // Undoes the division in ResolveRoot: at a scale factor of 2, canvas x 960 becomes pixel
        // 1920. In other render modes the canvas matrix is returned as it is.
        return Affine2::Scale(s, s) * m;
    }
    return m;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    UIRect r = rect();
    Affine2 m = screenMatrix();
    // Corners run clockwise from the lower left.
    out[0] = m * Vector2(r.x, r.y);
    out[1] = m * Vector2(r.x, r.yMax());
    out[2] = m * Vector2(r.xMax(), r.yMax());
    out[3] = m * Vector2(r.xMax(), r.y);
}

Canvas* RectTransform::rootCanvas() const { return RootCanvasOf(gameObject()); }

RectTransform* RectTransform::parentRect() const {
    auto p = gameObject().parentObject();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
    UIRect pr{0, 0, 0, 0};
    Affine2 m;
    // If this fails, or there is no parent, pr stays zero and sizeDelta simply becomes s.
    if (auto p = gameObject().parentObject()) Resolve(*p, pr, m);
    float parent = axis == 0 ? pr.width : pr.height;
    float span = axis == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y;
    (axis == 0 ? sizeDelta.x : sizeDelta.y) = s - parent * span;
}

void RectTransform::SetInsetAndSizeFromParentEdge(int axis, float inset, float s) {
    if (axis == 0) {
        // Equal anchors make sizeDelta the full size, whatever the parent's width. The previous
        // anchors on this axis are overwritten.
        anchorMin.x = anchorMax.x = 0;
        sizeDelta.x = s;
        // anchoredPosition places the pivot, not the edge: inset 10, size 40 and pivot 0.5 give
        // 30.
        anchoredPosition.x = inset + s * pivot.x;
    } else {
        // The vertical inset is measured down from the parent's top edge, hence the negative
        // position: inset 10, size 40 and pivot 0.5 give -30.
        anchorMin.y = anchorMax.y = 1;
        sizeDelta.y = s;
        anchoredPosition.y = -inset - s * (1 - pivot.y);
    }
}
