#pragma once
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

class TextGraphic;
class SceneObject;

// Shows its chosen option in captionText; a click or submit opens a list of the options below
// it, and choosing one sets `value` and closes the list.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    std::vector<std::string> options;
    Ref<TextGraphic> captionText;
    float itemHeight = 30;
    Color listColor{0.12f, 0.12f, 0.12f, 0.95f};
    Color itemTextColor = Color::white;
    Event<int> onValueChanged;

    int value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    void RefreshShownValue();
    void Show();
    void Hide();
    bool isShown() const { return bool(list_); }
    SceneObject* list() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnCancel() override;
    void OnEnable() override;
    void OnDisable() override;

    int value_ = 0;

private:
    Ref<SceneObject> list_;
};
