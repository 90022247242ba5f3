#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class SceneObject;
class TextGraphic;

// The two lamps of one switch: red while it is off, green while it is on.
struct RelaxToggle {
    Ref<SceneObject> redToggle;
    Ref<SceneObject> greenToggle;
};

// The relaxing-mode switch box: switches that turn burning, rotting and breaking on and off, and
// one that steps through the pauses between customers. Its buttons send reactions whose
// listeners call RelaxModeToggleClicked with the switch id.
class ElectricBoxRelaxMode : public Behaviour {
public:
    // Index = switch id.
    std::vector<RelaxToggle> allRelaxToggles;
    // Seconds between customers to choose from.
    std::vector<float> fixedIntervals;
    Ref<TextGraphic> intervalText;

    // Shows the box only in Relaxing mode.
    void CheckToDisable();
    void RelaxModeToggleClicked(int id);

private:
    int currentInterval = 0;
};
