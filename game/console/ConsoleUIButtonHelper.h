#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/ui/EventData.h"

class RectTransform;

// Pointer events of a control of the console window as bindable events; a draggable control
// moves the whole window, kept on screen.
class ConsoleUIButtonHelper : public Behaviour,
                              public IPointerClickHandler,
                              public IDragHandler,
                              public IPointerDownHandler,
                              public IPointerUpHandler,
                              public IPointerEnterHandler,
                              public IPointerExitHandler {
public:
    UnityEvent onClick;
    UnityEvent onDrag;
    UnityEvent onPress;
    UnityEvent onRelease;
    UnityEvent onEnter;
    UnityEvent onExit;
    bool draggable = false;

    void OnPointerClick(PointerEventData& e) override { onClick.Invoke(); }
    void OnDrag(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override { onPress.Invoke(); }
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override { onEnter.Invoke(); }
    void OnPointerExit(PointerEventData& e) override { onExit.Invoke(); }

    // Where a window at `position` ends up after a drag of `screenDelta` pixels on a canvas of
    // `scaleFactor`.
    static Vector2 Dragged(Vector2 position, Vector2 screenDelta, float scaleFactor);
};
