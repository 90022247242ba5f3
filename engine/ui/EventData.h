#pragma once
#include "engine/core/Math.h"

class SceneObject;

enum class MoveDirection { Left, Up, Right, Down, None };

// One pointer's state as the event system reports it. Positions and deltas are screen pixels,
// y up, origin at the bottom left.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    SceneObject* pointerEnter = nullptr;  // the object under the pointer
    SceneObject* pointerPress = nullptr;  // the object that took the press
    SceneObject* pointerDrag = nullptr;
    SceneObject* rawPointerPress = nullptr;
};

struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
};

// Handlers a component implements to receive interface events. Pointer events go to the first
// object, from the one under the pointer up through its parents, that has a handler.
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };
struct IMoveHandler { virtual ~IMoveHandler() = default; virtual void OnMove(AxisEventData& e) = 0; };
struct ISubmitHandler { virtual ~ISubmitHandler() = default; virtual void OnSubmit() = 0; };
struct ICancelHandler { virtual ~ICancelHandler() = default; virtual void OnCancel() = 0; };
struct IUpdateSelectedHandler { virtual ~IUpdateSelectedHandler() = default; virtual void OnUpdateSelected() = 0; };
