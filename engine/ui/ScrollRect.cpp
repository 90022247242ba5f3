/*
 * Keeps a content rectangle positioned over a viewport by changing the content's anchoredPosition,
 * and keeps the scrollbars and listeners informed. Dragging, the wheel, the scrollbars and the
 * setters all end in MoveContent. After it, the input handlers call Clamp and then
 * UpdateScrollbars, so the bars and onValueChanged see the corrected position. Bounds is the
 * shared measurement: positions, limits and handle sizes are all worked out from its two
 * rectangles in the viewport's space. LateUpdate repeats the clamp and the scrollbar update each
 * frame.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

NG_TYPE(ScrollRect, Behaviour) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
    t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
    t.Field("onValueChanged", &ScrollRect::onValueChanged);
    t.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

void ScrollRect::Bounds(UIRect& cb, UIRect& vb) const {
    const SceneObject& vObj = viewport ? viewport->gameObject() : gameObject();
    UIRect vr, cr;
    Affine2 vm, cm;
    // Both rectangles stay zero when something can't be resolved. Callers then get position 0 and
    // a zero correction, so nothing moves.
    cb = vb = {};
    if (!RectTransform::Resolve(vObj, vr, vm) || !content || !RectTransform::Resolve(content->gameObject(), cr, cm)) return;
    vb = vr;
    // Goes from the content's space to the canvas and back into the viewport's. Rotated or scaled
    // content becomes the axis-aligned box around its four corners.
    Affine2 toView = vm.inverse() * cm;
    Vector2 c[4] = {toView * Vector2(cr.x, cr.y), toView * Vector2(cr.x, cr.yMax()), toView * Vector2(cr.xMax(), cr.yMax()),
                    toView * Vector2(cr.xMax(), cr.y)};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    cb = {x0, y0, x1 - x0, y1 - y0};
}

Vector2 ScrollRect::normalizedPosition() const {
    UIRect cb, vb;
    Bounds(cb, vb);
    // The overhang is the distance the content can travel. With a view of 0..100 and content from
    // -200 to 100, hy is 200 and y is (0 + 200) / 200 = 1, the top. Content that fits has no
    // travel and reports 0.
    float hx = cb.width - vb.width, hy = cb.height - vb.height;
    float x = hx > 0 ? (vb.x - cb.x) / hx : 0;
    float y = hy > 0 ? (vb.y - cb.y) / hy : 0;
    return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    UIRect cb, vb;
    Bounds(cb, vb);
    if (!content) return;
    float hx = cb.width - vb.width, hy = cb.height - vb.height;
    Vector2 d(0, 0);
    // The inverse of normalizedPosition: finds where the content's low edge must be and subtracts
    // where it is. For p.y = 1, hy = 200 and both low edges at 0, d.y is -200.
    if (hx > 0) d.x = (vb.x - std::clamp(p.x, 0.0f, 1.0f) * hx) - cb.x;
    if (hy > 0) d.y = (vb.y - std::clamp(p.y, 0.0f, 1.0f) * hy) - cb.y;
    MoveContent(d);
    UpdateScrollbars();
}

// The other axis is read back and passed through, so it keeps its place.
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

// Divisor that turns a pointer delta into content units: at a scale of 2, a delta of 10 moves the
// content by 5. Outside a canvas it is 1, which leaves the delta as it is.
float ScrollRect::canvasScale() const {
    UIRect r;
    Affine2 m;
    Canvas* c = nullptr;
    if (!RectTransform::Resolve(gameObject(), r, m, &c)) return 1;
    return c->scaleFactor() * (content ? content->canvasMatrix().scale() : 1);
}

void ScrollRect::MoveContent(Vector2 d) {
    if (!content || (d.x == 0 && d.y == 0)) return;
    content->anchoredPosition.x += d.x;
    content->anchoredPosition.y += d.y;
}

void ScrollRect::Clamp() {
    UIRect cb, vb;
    Bounds(cb, vb);
    Vector2 d(0, 0);
    // Correction for one axis. The fitting case must come first: past it the content is longer
    // than the view, so a gap can open at only one end. Content from -250 to 50 in a view of
    // 0..100 gets 100 - 50 = 50.
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        if (cSize <= vSize) return vMin + vSize - (cMin + cSize);  // short content sits at the top/left
        if (cMin > vMin) return vMin - cMin;
        if (cMin + cSize < vMin + vSize) return vMin + vSize - (cMin + cSize);
        return 0.0f;
    };
    d.x = axis(cb.x, cb.width, vb.x, vb.width);
    // For fitting content the lambda lines up the high edges, which is right for the top but would
    // put x at the right, so x is replaced by left alignment.
    if (cb.width <= vb.width) d.x = vb.x - cb.x;
    d.y = axis(cb.y, cb.height, vb.y, vb.height);
    MoveContent(d);
}

// Each drag event carries its own delta, so there is no starting state to record or release.
void ScrollRect::OnBeginDrag(PointerEventData&) {}
void ScrollRect::OnEndDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& e) {
    float s = canvasScale();
    MoveContent({horizontal ? e.delta.x / s : 0, vertical ? e.delta.y / s : 0});
    Clamp();
    UpdateScrollbars();
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Vector2 d = e.scrollDelta;
    // The wheel moves the content up to show what is below; a vertical-only view takes both axes.
    if (vertical && !horizontal) MoveContent({0, -(std::abs(d.y) > std::abs(d.x) ? d.y : d.x) * scrollSensitivity});
    else MoveContent({horizontal ? d.x * scrollSensitivity : 0, vertical ? -d.y * scrollSensitivity : 0});
    Clamp();
    UpdateScrollbars();
}

void ScrollRect::OnEnable() { ListenToScrollbars(); }
void ScrollRect::Start() { ListenToScrollbars(); }

// Called repeatedly, so that a scrollbar assigned after enabling is still picked up. A nonzero id
// means already subscribed and prevents a second listener.
void ScrollRect::ListenToScrollbars() {
    if (auto h = horizontalScrollbar.get(); h && !hListener_)
        hListener_ = h->onValueChanged.AddListener([this](float v) {
            if (!updating_) SetHorizontalNormalizedPosition(v);
        });
    if (auto v = verticalScrollbar.get(); v && !vListener_)
        vListener_ = v->onValueChanged.AddListener([this](float y) {
            if (!updating_) SetVerticalNormalizedPosition(y);
        });
}

// The listeners capture this, so they must not outlive the enabled state. Zeroed ids let OnEnable
// subscribe again.
void ScrollRect::OnDisable() {
    if (auto h = horizontalScrollbar.get(); h && hListener_) h->onValueChanged.RemoveListener(hListener_);
    if (auto v = verticalScrollbar.get(); v && vListener_) v->onValueChanged.RemoveListener(vListener_);
    hListener_ = vListener_ = 0;
}

void ScrollRect::UpdateScrollbars() {
    UIRect cb, vb;
    Bounds(cb, vb);
    Vector2 n = normalizedPosition();
    // While set, the scrollbar listeners ignore changes, so writing the bars can't scroll the
    // content in return.
    updating_ = true;
    if (auto h = horizontalScrollbar.get()) {
        h->size = cb.width > 0 ? std::clamp(vb.width / cb.width, 0.0f, 1.0f) : 1;
        h->SetValueWithoutNotify(n.x);
    }
    if (auto v = verticalScrollbar.get()) {
        v->size = cb.height > 0 ? std::clamp(vb.height / cb.height, 0.0f, 1.0f) : 1;
        v->SetValueWithoutNotify(n.y);
    }
    updating_ = false;
    // lastReported_ starts at -1, outside the 0..1 range, so the first update reports. It is
    // stored before Invoke, so a listener that scrolls again is compared with the new position.
    if (n.x != lastReported_.x || n.y != lastReported_.y) {
        lastReported_ = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::LateUpdate() {
    ListenToScrollbars();
    Clamp();
    UpdateScrollbars();
}
