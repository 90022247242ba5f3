#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

class PhoneButton;

// The four on-screen buttons and their labels. On a desktop the buttons are also pressed by
// the mouse, keys and gamepad: interact = left mouse button or gamepad south, drop = right mouse
// button or gamepad east, use = E or left shoulder, change colour = R or gamepad north.
class PhoneController : public Behaviour {
public:
    static inline PhoneController* instance = nullptr;

    Ref<SceneObject> phoneControlls;
    // Localized labels: components with a "SetEntry" method taking the entry name.
    Ref<Component> zoomText;
    Ref<Component> interactText;
    Ref<PhoneButton> useButton;
    Ref<PhoneButton> changeColor;
    Ref<PhoneButton> interactButton;
    Ref<PhoneButton> dropButton;

    void RelaseAll();
    void RefreshText(bool b);

    void Awake() override;
    void OnDestroy() override;

private:
    void ReadDesktopButtons();
    static void SetEntry(Component* label, const std::string& entry);
    int frameListener_ = 0;
};
