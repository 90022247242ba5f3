#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"

class Graphic;
class CanvasGroup;
class Selectable;

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

// Where moving the selection goes from a control: nowhere, to the nearest control in the
// direction (automatic, or only along one axis), or to four neighbours given by hand.
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

// The state colours a control gives its target graphic.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// Base of every control: can be selected and navigated from, takes the pointer, and tints its
// target graphic by state (normal, highlighted, pressed, selected, disabled).
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    bool interactable = true;
    Navigation navigation;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // Interactable and not inside a canvas group that forbids it.
    bool IsInteractable() const;
    void Select();
    bool IsSelected() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    Selectable* FindSelectable(Vector2 direction) const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    static const std::vector<Selectable*>& allSelectables();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The centre of the control in screen pixels (y up).
    Vector2 screenCenter() const;

protected:
    void ApplyTint();
    void Navigate(Selectable* target);

private:
    bool pointerInside_ = false, pointerDown_ = false, selected_ = false;
    // The canvas groups at and above it, nearest first, kept while the hierarchy stays: every
    // control asks whether it is interactable each frame.
    mutable std::vector<const CanvasGroup*> groups_;
    mutable uint64_t groupsAt_ = ~uint64_t(0);
};
