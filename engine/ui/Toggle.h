#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

class Graphic;

// An on/off control; its graphic (the check mark) shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void ShowGraphic();
};
