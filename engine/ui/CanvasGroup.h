#pragma once
#include "engine/scene/Component.h"

// Fades a whole subtree (alpha multiplies every graphic below it), and can stop it from taking
// pointer input or from being interactable.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};
