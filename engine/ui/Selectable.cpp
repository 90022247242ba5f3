/*
 * Shared behaviour of the controls: a registry of enabled ones, a tint that follows their state,
 * and moving the selection between them. Pointer and selection events set flags, and ApplyTint
 * turns those flags and IsInteractable into one colour. A move event picks a neighbour, either
 * given by hand or found by FindSelectable among the registered controls, and Navigate selects it
 * through the current EventSystem. The registry holds raw pointers, so OnEnable and OnDisable must
 * stay paired.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

NG_ENUM(NavigationMode, {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}});
NG_RECORD(Navigation) {
    t.Field("mode", &Navigation::mode);
    t.Field("selectOnUp", &Navigation::selectOnUp);
    t.Field("selectOnDown", &Navigation::selectOnDown);
    t.Field("selectOnLeft", &Navigation::selectOnLeft);
    t.Field("selectOnRight", &Navigation::selectOnRight);
}
NG_RECORD(ColorBlock) {
    t.Field("normalColor", &ColorBlock::normalColor);
    t.Field("highlightedColor", &ColorBlock::highlightedColor);
    t.Field("pressedColor", &ColorBlock::pressedColor);
    t.Field("selectedColor", &ColorBlock::selectedColor);
    t.Field("disabledColor", &ColorBlock::disabledColor);
    t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
}
NG_TYPE(Selectable, Behaviour) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("navigation", &Selectable::navigation);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("colors", &Selectable::colors);
    t.Method("Select", &Selectable::Select);
}

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other source files.
std::vector<Selectable*>& All() {
    static std::vector<Selectable*> v;
    return v;
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() { return All(); }

void Selectable::OnEnable() {
    // The search keeps a control from being listed twice if it is enabled again without a disable
    // between.
    if (std::find(All().begin(), All().end(), this) == All().end()) All().push_back(this);
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnDisable() {
    std::erase(All(), this);
    // The matching up or exit event may not reach a disabled control, so the pointer flags are
    // dropped here. selected_ is cleared only by OnDeselect.
    pointerInside_ = pointerDown_ = false;
    if (auto es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
        es->SetSelectedGameObject(nullptr);
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Walking the parents is the costly part, so the list is rebuilt only when the hierarchy
    // counter has moved. Only the list is cached; the groups' flags are read on every call, so
    // switching one takes effect at once.
    if (groupsAt_ != SceneObject::hierarchyChanges()) {
        groups_.clear();
        for (const SceneObject* o = &gameObject(); o; o = o->parentObject())
            if (auto g = o->GetComponent<CanvasGroup>()) groups_.push_back(g);
        groupsAt_ = SceneObject::hierarchyChanges();
    }
    for (const CanvasGroup* g : groups_) {
        // A group's own flag is tested before ignoreParentGroups ends the walk. An interactable
        // group that ignores its parents therefore hides a forbidding group above it, but still
        // forbids when its own flag is off.
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::Select() {
    if (auto es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

bool Selectable::IsSelected() const {
    auto es = EventSystem::current();
    return es && es->currentSelectedGameObject() == &gameObject();
}

// The order of the tests is the priority: disabled, pressed, highlighted, selected, normal. A
// selected control under the pointer shows the highlighted colour.
void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    if (!IsInteractable()) c = colors.disabledColor;
    else if (pointerDown_) c = colors.pressedColor;
    else if (pointerInside_) c = colors.highlightedColor;
    else if (selected_) c = colors.selectedColor;
    g->tint = c * colors.colorMultiplier;
}

// Interactability, groups and colours can change without an event, so the tint is written again
// each frame. A tint set elsewhere on the target graphic is overwritten.
void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnPointerDown(PointerEventData&) {
    // Mode None also keeps a press from selecting the control. The pressed flag is set even when
    // not interactable, but the disabled colour wins in ApplyTint.
    if (IsInteractable() && navigation.mode != NavigationMode::None) Select();
    pointerDown_ = true;
    ApplyTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyTint();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}
void Selectable::OnSelect() {
    selected_ = true;
    ApplyTint();
}
void Selectable::OnDeselect() {
    selected_ = false;
    ApplyTint();
}

// Uses the rectangle's centre, since the origin of its space is the pivot, which may lie
// elsewhere. Without a RectTransform the result is (0, 0).
Vector2 Selectable::screenCenter() const {
    if (auto rt = GetComponent<RectTransform>()) {
        UIRect r = rt->rect();
        return rt->screenMatrix() * r.center();
    }
    return {0, 0};
}

Selectable* Selectable::FindSelectable(Vector2 dir) const {
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (len == 0) return nullptr;
    dir = Vector2(dir.x / len, dir.y / len);
    // Start from the edge of this control in the direction of travel.
    Vector2 from = screenCenter();
    if (auto rt = GetComponent<RectTransform>()) {
        Vector2 c[4];
        rt->GetScreenCorners(c);
        // Corners 0 and 2 are opposite, so their differences give the width and height. A control
        // 100 wide centred at x = 200 starts a search to the right from x = 250.
        float hw = std::abs(c[2].x - c[0].x) * 0.5f, hh = std::abs(c[2].y - c[0].y) * 0.5f;
        from = Vector2(from.x + dir.x * hw, from.y + dir.y * hh);
    }
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : All()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == NavigationMode::None ||
            !s->gameObject().activeInHierarchy())
            continue;
        Vector2 c = s->screenCenter();
        Vector2 d(c.x - from.x, c.y - from.y);
        float dot = d.x * dir.x + d.y * dir.y;
        // Drops controls behind or exactly sideways. It also drops a centre at the starting point,
        // which would make the division below 0 / 0.
        if (dot <= 0) continue;
        // This is the cosine of the angle divided by the distance, so near and straight ahead
        // wins. With dir (1, 0), an offset of (100, 0) scores 0.01 and (100, 100) scores 0.005. On
        // a tie the control registered earlier stays.
        float score = dot / (d.x * d.x + d.y * d.y);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    // Explicit mode returns the given neighbour even when it is empty; there is no fallback to the
    // search.
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnLeft.get();
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Horizontal)
        return FindSelectable({-1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnRight.get();
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Horizontal)
        return FindSelectable({1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnUp.get();
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Vertical)
        return FindSelectable({0, 1});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnDown.get();
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Vertical)
        return FindSelectable({0, -1});
    return nullptr;
}

// An empty, disabled or non-interactable target leaves the selection where it is.
void Selectable::Navigate(Selectable* target) {
    if (target && target->isActiveAndEnabled() && target->IsInteractable()) target->Select();
}

void Selectable::OnMove(AxisEventData& e) {
    switch (e.moveDir) {
        case MoveDirection::Left: Navigate(FindSelectableOnLeft()); break;
        case MoveDirection::Right: Navigate(FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(FindSelectableOnUp()); break;
        case MoveDirection::Down: Navigate(FindSelectableOnDown()); break;
        default: break;
    }
}
