/*
 * Implements the slider and the scrollbar, two controls that turn a pointer position or a move
 * event into a value and show it by moving anchors. TrackPosition maps the pointer to 0..1 along
 * the track, the control converts that to its own value, and SetValue stores it, lays out the
 * visuals and then notifies if the value changed. SetValueWithoutNotify is the same path without
 * the event. LateUpdate lays the parts out again each frame, so changes made directly to the
 * fields also show.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

// The numbers follow the order of the enumerators in the headers, so a reordering must be made in
// both places.
NG_ENUM(SliderDirection, {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
NG_ENUM(ScrollbarDirection, {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});

NG_TYPE(Slider, Selectable) {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("direction", &Slider::direction);
    // Bound to the raw field, so a value written here skips Clamp until OnEnable or a read through
    // value().
    t.Field("value", &Slider::value_);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Method("SetValue", &Slider::SetValue);
}
NG_TYPE(Scrollbar, Selectable) {
    t.Field("handleRect", &Scrollbar::handleRect);
    t.Field("direction", &Scrollbar::direction);
    t.Field("value", &Scrollbar::value_);
    t.Field("size", &Scrollbar::size);
    t.Field("numberOfSteps", &Scrollbar::numberOfSteps);
    t.Field("onValueChanged", &Scrollbar::onValueChanged);
    t.Method("SetValue", &Scrollbar::SetValue);
}

namespace {
// Where along a track (0..1) a pointer is: the track is the handle's parent or the control.
float TrackPosition(const SceneObject& control, RectTransform* handle, const Vector2& screen, bool horizontal, bool reversed) {
    const SceneObject* trackObj = handle && handle->gameObject().parentObject() ? handle->gameObject().parentObject() : &control;
    UIRect r;
    Affine2 m;
    Canvas* c = nullptr;
    if (!RectTransform::Resolve(*trackObj, r, m, &c)) return 0;
    auto rt = trackObj->GetComponent<RectTransform>();
    // screenMatrix gives pixels, the units of the pointer. A track without a RectTransform falls
    // back to the matrix from Resolve.
    Affine2 toScreen = rt ? rt->screenMatrix() : m;
    Vector2 local = toScreen.inverse() * screen;
    // Measures from the track's low edge: with r.x = -100, width 200 and local.x = 50, t is 150 /
    // 200 = 0.75, or 0.25 when reversed. An empty track gives 0 before reversal instead of
    // dividing by zero.
    float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    return reversed ? 1 - t : t;
}

// Spans a0..a1 of the parent along the axis and the full parent across it. sizeDelta is untouched,
// so a part with a0 equal to a1 keeps its own length.
void PlaceAlong(RectTransform* rt, bool horizontal, float a0, float a1) {
    if (!rt) return;
    int ax = horizontal ? 0 : 1;
    int other = 1 - ax;
    (ax == 0 ? rt->anchorMin.x : rt->anchorMin.y) = a0;
    (ax == 0 ? rt->anchorMax.x : rt->anchorMax.y) = a1;
    (other == 0 ? rt->anchorMin.x : rt->anchorMin.y) = 0;
    (other == 0 ? rt->anchorMax.x : rt->anchorMax.y) = 1;
    (ax == 0 ? rt->anchoredPosition.x : rt->anchoredPosition.y) = 0;
}
}  // namespace

float Slider::Clamp(float v) const {
    // std::clamp needs ordered bounds, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    // The value is stored and shown before the event, so listeners read the new state; setting an
    // equal value is silent.
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A descending range works: from 10 to 0, the value 7.5
    // gives -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0;
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::SetFromPointer(const PointerEventData& e) {
    // The parent of the handle serves as the track, or the parent of the fill when there is no
    // handle.
    SetNormalizedValue(TrackPosition(gameObject(), handleRect ? handleRect.get() : fillRect.get(), e.position, horizontal(), reversed()));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable()) return Selectable::OnMove(e);
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    float sign = reversed() ? -1.0f : 1.0f;
    bool along = horizontal() ? (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)
                              : (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down);
    // Only Automatic mode lets the slider use moves along its axis. In the other modes they go to
    // navigation, as do moves across the axis.
    bool onlyAxis = navigation.mode == NavigationMode::Automatic;
    if (along && onlyAxis) {
        bool plus = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
        SetValue(value() + (plus ? step : -step) * sign);
        return;
    }
    Selectable::OnMove(e);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the loaded value into range without raising onValueChanged.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    // At n = 0.3 the fill spans 0..0.3 with the handle at 0.3; reversed, it spans 0.7..1 with the
    // handle at 0.7.
    float a0 = reversed() ? 1 - n : 0, a1 = reversed() ? 1 : n;
    PlaceAlong(fillRect.get(), horizontal(), a0, a1);
    float h = reversed() ? 1 - n : n;
    PlaceAlong(handleRect.get(), horizontal(), h, h);
}

float Scrollbar::value() const {
    float v = std::clamp(value_, 0.0f, 1.0f);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. The test also keeps a single step from
    // dividing by zero.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    return v;
}

void Scrollbar::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    // Compares snapped values, so a drag that stays within one step raises no event even though
    // value_ changes.
    if (value() != before) onValueChanged.Invoke(value());
}

void Scrollbar::SetFromPointer(const PointerEventData& e) {
    float t = TrackPosition(gameObject(), handleRect.get(), e.position, horizontal(), reversed());
    float s = std::clamp(size, 0.0f, 1.0f);
    // Centres the handle on the pointer: the handle's centre travels only from s / 2 to 1 - s / 2.
    // With s = 0.2, t = 0.1 gives 0 and t = 0.9 gives 1; results beyond that are clamped by
    // SetValue. A handle filling the track has no travel, so the value is 0.
    SetValue(s >= 1 ? 0 : (t - s * 0.5f) / (1 - s));
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

void Scrollbar::OnMove(AxisEventData& e) {
    bool along = horizontal() ? (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)
                              : (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down);
    if (!IsInteractable() || !along || navigation.mode != NavigationMode::Automatic) return Selectable::OnMove(e);
    bool plus = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
    float step = numberOfSteps > 1 ? 1.0f / float(numberOfSteps - 1) : 0.1f;
    // Reversal flips the direction, so the handle moves the way that was pressed.
    SetValue(value() + (plus != reversed() ? step : -step));
}

void Scrollbar::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    float s = std::clamp(size, 0.0f, 1.0f), v = value();
    // The handle's low edge travels over the part of the track it does not cover. At v = 1 and s =
    // 0.2 it spans 0.8..1, or 0..0.2 when reversed.
    float a0 = v * (1 - s);
    if (reversed()) a0 = 1 - a0 - s;
    PlaceAlong(handleRect.get(), horizontal(), a0, a0 + s);
    // With no size beyond the anchors, the handle's length is exactly its share of the track.
    if (auto h = handleRect.get()) (horizontal() ? h->sizeDelta.x : h->sizeDelta.y) = 0;
}
