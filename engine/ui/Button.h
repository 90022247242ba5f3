#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

// A control that raises onClick when clicked or submitted.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UnityEvent onClick;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void Press();
};
