#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class SceneObject;

// The pause panel: while it is shown, game time and the sound effects stand still.
class PauseMenu : public Behaviour {
public:
    // Offered only in the modes that can be restarted at once.
    Ref<SceneObject> restartEndlessModeBtn;

    void OnEnable() override;
    void UnPause();
};
