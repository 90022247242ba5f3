/*
 * Turns one frame of raw input into calls on the interface's handlers. Process stores the input,
 * updates the selected object, runs the mouse and each finger through hover, press, drag, release
 * and scroll, and ends with navigation. Each pointer has its own state, kept between frames by id,
 * while the selection is shared by pointers and navigation. Objects are remembered through Refs,
 * and Data copies them into the event as plain pointers before handlers are called, since an
 * earlier handler may have destroyed one.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UISystem.h"

NG_TYPE(EventSystem, Behaviour) {
    t.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
    t.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
    t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    t.Field("repeatDelay", &EventSystem::repeatDelay);
    t.Field("repeatRate", &EventSystem::repeatRate);
}

namespace {
std::vector<EventSystem*>& Live() {
    static std::vector<EventSystem*> v;
    return v;
}
}  // namespace

// The system enabled last is current; when it is disabled, the one enabled before it takes over
// again.
EventSystem* EventSystem::current() { return Live().empty() ? nullptr : Live().back(); }

void EventSystem::OnEnable() {
    // Removing first keeps the entry unique and moves it to the back.
    std::erase(Live(), this);
    Live().push_back(this);
}

void EventSystem::OnDisable() { std::erase(Live(), this); }

void EventSystem::Start() {
    // A selection made before Start is kept.
    if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.get());
}

void EventSystem::SetSelectedGameObject(SceneObject* obj) {
    // Calls made from inside OnDeselect or OnSelect are ignored, so a selection change cannot
    // nest.
    if (selecting_ || obj == selected_.get()) return;
    selecting_ = true;
    SceneObject* old = selected_.get();
    // Set before the callbacks, so both handlers already see the new selection.
    selected_ = obj;
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteEvents::Execute<ISelectHandler>(obj, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && !it->second.hovered.empty() && it->second.hovered.front();
}

SceneObject* EventSystem::PressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Also null once a drag on another object has taken the press over.
    return it != pointers_.end() && it->second.held ? it->second.press.get() : nullptr;
}

PointerEventData& EventSystem::Data(PointerState& st) {
    PointerEventData& d = st.data;
    d.pointerEnter = st.hovered.empty() ? nullptr : st.hovered.front().get();
    d.pointerPress = st.press.get();
    d.rawPointerPress = st.rawPress.get();
    d.pointerDrag = st.drag.get();
    return d;
}

// Sends exits and enters only where the chain from the target up to its root differs. Moving from
// one child of a panel to another exits the first and enters the second, while the panel, being in
// both chains, hears nothing.
void EventSystem::UpdateHover(PointerState& st, SceneObject* target) {
    SceneObject* cur = st.hovered.empty() ? nullptr : st.hovered.front().get();
    // With no target the chain must also be empty: if the hovered object was destroyed, its
    // surviving parents still need their exits.
    if (cur == target && (target || st.hovered.empty())) return;
    std::vector<SceneObject*> next;
    for (SceneObject* o = target; o; o = o->parentObject()) next.push_back(o);
    std::vector<Ref<SceneObject>> old = st.hovered;
    st.hovered.clear();
    for (SceneObject* o : next) st.hovered.emplace_back(o);
    PointerEventData& d = Data(st);
    for (auto& r : old) {
        SceneObject* o = r.get();
        if (!o || std::find(next.begin(), next.end(), o) != next.end()) continue;
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    for (SceneObject* o : next) {
        bool was = std::any_of(old.begin(), old.end(), [&](const Ref<SceneObject>& r) { return r.get() == o; });
        if (!was) ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
}

void EventSystem::ProcessPointer(const UIInput::Pointer& p, bool isTouch) {
    PointerState& st = pointers_[p.id];
    // Input counts y from the top and events from the bottom: in a window 720 high, y 100 becomes
    // 620.
    Vector2 pos(p.position.x, Canvas::screenSize().y - p.position.y);
    PointerEventData& d = st.data;
    d.pointerId = p.id;
    // A pointer seen for the first time has no earlier position to measure from.
    d.delta = st.known ? Vector2(pos.x - d.position.x, pos.y - d.position.y) : Vector2(0, 0);
    d.position = pos;
    st.known = true;
    d.scrollDelta = isTouch ? Vector2(0, 0) : input_.scroll;
    SceneObject* target = UISystem::Get().Raycast(pos);

    // A finger being lifted gets no new hover; its chain is emptied at the end of the release.
    if (!isTouch || p.held || p.pressed) UpdateHover(st, target);

    if (p.pressed) {
        st.held = true;
        d.pressPosition = pos;
        d.delta = Vector2(0, 0);
        d.eligibleForClick = true;
        d.dragging = false;
        // Pressing elsewhere than the selection clears it; a control selects itself on press.
        SceneObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(target);
        // Done before the down handlers run, so that a control selecting itself there is not
        // cleared again.
        if (selectable != selected_.get()) SetSelectedGameObject(nullptr);
        st.rawPress = target;
        st.click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
        st.drag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
        Data(st);
        SceneObject* downTarget = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            target, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // Without a down handler, the object that would take the click counts as pressed.
        st.press = downTarget ? downTarget : st.click.get();
    }

    // Skipped in the frame of the press, which is where the distance starts from.
    if (st.held && !p.pressed) {
        SceneObject* dragObj = st.drag.get();
        if (dragObj && !d.dragging) {
            float dx = pos.x - d.pressPosition.x, dy = pos.y - d.pressPosition.y;
            // Measured from the press, not from the last frame: at a threshold of 10, a move of 6
            // across and 8 up is just enough.
            if (std::sqrt(dx * dx + dy * dy) >= pixelDragThreshold) {
                Data(st);
                ExecuteEvents::Execute<IBeginDragHandler>(dragObj, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                d.dragging = true;
                // When the drag belongs to another object, such as a parent that scrolls, the
                // pressed control gets its pointer up but no click. An object that takes both
                // press and drag keeps its press.
                if (st.press.get() != dragObj) {
                    ExecuteEvents::Execute<IPointerUpHandler>(st.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    st.press = nullptr;
                    st.click = nullptr;
                }
            }
        }
        if (d.dragging && dragObj && (d.delta.x != 0 || d.delta.y != 0)) {
            Data(st);
            ExecuteEvents::Execute<IDragHandler>(dragObj, [&](IDragHandler& h) { h.OnDrag(d); });
        }
    }

    if (p.released && st.held) {
        // Cleared before the handlers run, so PressedObject already returns null inside them.
        st.held = false;
        Data(st);
        ExecuteEvents::Execute<IPointerUpHandler>(st.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        SceneObject* clickNow = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
        // The click needs the same handler under the pointer at press and release; sliding between
        // two children of one button still counts. The check on st.click keeps two nulls from
        // matching.
        if (d.eligibleForClick && st.click && clickNow == st.click.get()) {
            ++d.clickCount;
            ExecuteEvents::Execute<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        if (d.dragging && st.drag)
            ExecuteEvents::Execute<IEndDragHandler>(st.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.dragging = false;
        d.eligibleForClick = false;
        st.press = nullptr;
        st.rawPress = nullptr;
        st.click = nullptr;
        st.drag = nullptr;
        if (isTouch) UpdateHover(st, nullptr);
    }

    if (!isTouch && (input_.scroll.x != 0 || input_.scroll.y != 0) && target) {
        Data(st);
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
    }
}

void EventSystem::ProcessNavigation() {
    SceneObject* sel = selected_.get();
    if (sel && !sel->activeInHierarchy()) sel = nullptr;
    if (!sendNavigationEvents) return;
    Vector2 v = input_.navigate;
    MoveDirection dir = MoveDirection::None;
    const float dead = 0.5f;
    if (std::abs(v.x) > dead || std::abs(v.y) > dead) {
        // The stronger axis wins and a tie goes to the vertical: (0.8, 0.6) moves right.
        if (std::abs(v.x) > std::abs(v.y)) dir = v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
        else dir = v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
    }
    double now = Time::unscaledTime();
    if (dir == MoveDirection::None) {
        // Letting go resets the repeat, so the next push moves at once.
        lastMove_ = MoveDirection::None;
    } else if (dir != lastMove_ || now >= nextMoveTime_) {
        // Must come before lastMove_ is updated, since the comparison tells a first move from a
        // repeat. With the default delays, a direction held from time 0 moves at about 0, 0.5 and
        // 0.6 seconds.
        nextMoveTime_ = now + (dir != lastMove_ ? repeatDelay : repeatRate);
        lastMove_ = dir;
        AxisEventData e{dir, v};
        ExecuteEvents::Execute<IMoveHandler>(selected_.get(), [&](IMoveHandler& h) { h.OnMove(e); });
    }
    // selected_ is read again, so a submit in the same frame as a move goes to the newly selected
    // object.
    if (input_.submit) ExecuteEvents::Execute<ISubmitHandler>(selected_.get(), [](ISubmitHandler& h) { h.OnSubmit(); });
    if (input_.cancel) ExecuteEvents::Execute<ICancelHandler>(selected_.get(), [](ICancelHandler& h) { h.OnCancel(); });
}

void EventSystem::Process(const UIInput& in) {
    // Stored before anything is sent, because handlers read it through input().
    input_ = in;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected_.get(), [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
    if (in.hasMouse) ProcessPointer(in.mouse, false);
    for (auto& t : in.touches) ProcessPointer(t, true);
    // Forget fingers that are gone.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // The mouse (-1) is kept even when absent, and a finger's state goes only once it is no
        // longer held.
        bool live = it->first == -1 || std::any_of(in.touches.begin(), in.touches.end(), [&](auto& t) { return t.id == it->first; });
        if (!live && !it->second.held) it = pointers_.erase(it);
        else ++it;
    }
    ProcessNavigation();
}
