/*
 * A scrollbar control whose pointer, move and code input all set one stored position, from which
 * the handle is laid out.
 */
#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

class RectTransform;

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A position 0..1 along a track, shown by a handle `size` of the track long.
class Scrollbar : public Selectable, public IDragHandler {
public:
    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::BottomToTop;
    float size = 0.2f;
    // Above 1, value() snaps to this many even positions: 5 gives 0, 0.25, 0.5, 0.75 and 1.
    // Otherwise the value is continuous.
    int numberOfSteps = 0;
    Event<float> onValueChanged;

    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void LateUpdate() override;
    void UpdateVisuals();

    // The stored position before snapping; read it through value().
    float value_ = 0;

private:
    void SetFromPointer(const PointerEventData& e);
    bool horizontal() const { return direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft; }
    bool reversed() const { return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom; }
};
