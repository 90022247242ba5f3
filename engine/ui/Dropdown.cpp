/*
 * Keeps a chosen index into a list of options, mirrors it in the caption and builds the pop-up
 * list from scratch each time it opens. Each entry is a button whose click goes through SetValue
 * and then Hide, so choosing from the list and setting the value from code follow the same path.
 * list_ both holds the open list and tells whether one is open.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"

NG_TYPE(Dropdown, Selectable) {
    t.Field("options", &Dropdown::options);
    t.Field("value", &Dropdown::value_);
    t.Field("captionText", &Dropdown::captionText);
    t.Field("itemHeight", &Dropdown::itemHeight);
    t.Field("listColor", &Dropdown::listColor);
    t.Field("itemTextColor", &Dropdown::itemTextColor);
    t.Field("onValueChanged", &Dropdown::onValueChanged);
    t.Method("SetValue", &Dropdown::SetValue);
    t.Method("Show", &Dropdown::Show);
    t.Method("Hide", &Dropdown::Hide);
}

void Dropdown::SetValueWithoutNotify(int v) {
    // Out-of-range values move to the nearest option; without options the value is 0.
    value_ = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    int before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping: with three options and value 2, SetValue(9) ends at 2 again and
    // raises nothing.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::ClearOptions() {
    options.clear();
    // Goes back to the first index without raising onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // The index is checked because value_ and options are public and can be changed separately.
    if (auto t = captionText.get()) t->text = value_ >= 0 && value_ < int(options.size()) ? options[size_t(value_)] : "";
}

void Dropdown::Show() {
    if (list_ || !IsInteractable()) return;
    SceneObject* list = World::Get().CreateObject("Dropdown List", &transform());
    list_ = list;
    auto* lrt = list->AddComponent<RectTransform>();
    // Anchored to the dropdown's bottom edge with its pivot at the top, the list hangs below the
    // control and takes its width.
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 0};
    lrt->pivot = {0.5f, 1};
    lrt->anchoredPosition = {0, 0};
    lrt->sizeDelta = {0, itemHeight * float(options.size())};
    list->AddComponent<UIImage>()->color = listColor;
    TextGraphic* caption = captionText.get();
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject* item = World::Get().CreateObject("Item " + std::to_string(i), &list->transform());
        auto* rt = item->AddComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        // Items are stacked down from the list's top edge: at a height of 30, item 2 sits at -60.
        rt->anchoredPosition = {0, -itemHeight * float(i)};
        rt->sizeDelta = {0, itemHeight};
        auto* bg = item->AddComponent<UIImage>();
        bg->color = int(i) == value_ ? Color(1, 1, 1, 0.25f) : Color(1, 1, 1, 0.0f);
        auto* button = item->AddComponent<Button>();
        button->targetGraphic = bg;
        // A copy for the listener, which runs long after the loop variable is gone.
        int index = int(i);
        button->onClick.AddListener([this, index] {
            SetValue(index);
            Hide();
        });
        SceneObject* label = World::Get().CreateObject("Item Label", &item->transform());
        auto* lr = label->AddComponent<RectTransform>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->sizeDelta = {-16, 0};
        auto* text = label->AddComponent<Text>();
        text->text = options[i];
        text->raycastTarget = false;
        text->alignment = TextAnchor::MiddleLeft;
        text->color = itemTextColor;
        if (caption) {
            // Labels follow the caption's font and size when there is a caption; otherwise they
            // keep the component's defaults.
            text->font = caption->font;
            text->fontSize = caption->fontSize;
        }
        if (int(i) == value_) button->Select();
    }
}

void Dropdown::Hide() {
    if (SceneObject* l = list_.get()) {
        // Deactivated first, so the list is out of use whenever the destruction takes effect.
        l->SetActive(false);
        Destroy(l);
    }
    list_ = nullptr;
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (list_) Hide();
    else Show();
}
void Dropdown::OnSubmit() { Show(); }
void Dropdown::OnCancel() { Hide(); }
void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}
void Dropdown::OnDisable() {
    // An open list does not outlive the enabled state of its dropdown, whose listeners hold a
    // pointer to it.
    Hide();
    Selectable::OnDisable();
}
