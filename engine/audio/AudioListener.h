#pragma once
#include "engine/scene/Behaviour.h"

// Where the player's ears are: put it on the camera. The most recently enabled listener hears.
class AudioListener : public Behaviour {
public:
    static AudioListener* main();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
