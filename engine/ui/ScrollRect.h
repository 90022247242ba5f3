#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIGeometry.h"

class RectTransform;
class Scrollbar;

// A view that moves its content inside the viewport by dragging, the wheel or its scrollbars,
// kept inside the content's bounds. Normalized positions run 0..1: x from the left, y from the
// bottom (1 shows the top of the content).
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: its own rectangle
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 20;  // canvas units per wheel notch
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

    // The content's and the viewport's rectangles in the viewport's space.
    void Bounds(UIRect& contentBounds, UIRect& viewBounds) const;

private:
    void MoveContent(Vector2 delta);
    void Clamp();
    void UpdateScrollbars();
    void ListenToScrollbars();
    float canvasScale() const;
    int hListener_ = 0, vListener_ = 0;
    Vector2 lastReported_{-1, -1};
    bool updating_ = false;
};
