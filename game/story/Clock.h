#pragma once
#include <memory>

#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class Animator;
class Material;
class Renderer;

// The wall clock that ends a story day. The scene's answer to "Clock" rings it and makes it
// pressable; pressing it stores the next day and opens that day's screen.
class Clock : public Interactable {
public:
    // Plays "AlarmAnim"; disabled until the alarm rings.
    Ref<Animator> alarmAnim;
    // The face while ringing, and after it has been pressed.
    std::shared_ptr<Material> time;
    std::shared_ptr<Material> noTime;
    // The renderer that shows the face; the clock's own renderer when unset.
    Ref<Renderer> face;

    void SecondStart() override;
    void PressVirtual() override;

    // Action for binding to "Clock".
    void PlayClockAnim();

private:
    void SetFace(const std::shared_ptr<Material>& m);
};
