#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (whole numbers when asked), set by dragging, clicking
// or moving along its axis; the fill and the handle follow it.
class Slider : public Selectable, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    float value() const { return Clamp(value_); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void OnEnable() override;
    void LateUpdate() override;
    void UpdateVisuals();

    float value_ = 0;  // as written in content; read through value()

private:
    float Clamp(float v) const;
    void SetFromPointer(const PointerEventData& e);
    bool horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
};
