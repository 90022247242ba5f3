#pragma once
#include <map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIInput.h"

// The interface's input: the selected object, navigation (moves with repeat, submit, cancel)
// and pointer events from the mouse and from every finger, delivered to the objects under the
// pointer. One is current; UISystem runs it at the start of every frame.
class EventSystem : public Behaviour {
public:
    Ref<SceneObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    float pixelDragThreshold = 10;
    float repeatDelay = 0.5f;
    float repeatRate = 0.1f;

    static EventSystem* current();

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(SceneObject* obj);
    // Whether a pointer (-1 the mouse) is over an interface object that takes the pointer.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The control that took a held pointer's press (-1 the mouse); null when the press went to no
    // control or the pointer is up.
    SceneObject* PressedObject(int pointerId = -1) const;
    // The input of this frame, for controls that read keys while selected (input fields).
    const UIInput& input() const { return input_; }

    void Process(const UIInput& in);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    struct PointerState {
        PointerEventData data;
        bool known = false;
        bool held = false;
        Ref<SceneObject> press, rawPress, click, drag;
        std::vector<Ref<SceneObject>> hovered;  // the object under the pointer and its parents
    };
    void ProcessPointer(const UIInput::Pointer& p, bool isTouch);
    void UpdateHover(PointerState& st, SceneObject* target);
    void ProcessNavigation();
    PointerEventData& Data(PointerState& st);

    Ref<SceneObject> selected_;
    bool selecting_ = false;
    std::map<int, PointerState> pointers_;
    UIInput input_;
    MoveDirection lastMove_ = MoveDirection::None;
    double nextMoveTime_ = 0;
};
