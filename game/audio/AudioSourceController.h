#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

class AudioSource;

// Sets its audio source's volume from the player's distance to a point: `minVolume` at the
// point, rising to `maxVolume` at `divideValue` units and beyond.
class AudioSourceController : public Behaviour {
public:
    Ref<Transform> soundSourcePosition;
    float divideValue = 2;
    float maxVolume = 1;
    float minVolume = 0.2f;
    float distance = 0;

    // The player body whose distance counts; the player registers itself. Without one, the
    // object tagged "Player" is used.
    static void SetPlayerBody(Transform* body);
    static Transform* playerBody();

    void Start() override;
    void Update() override;

private:
    float helpVolume = 0;
    Ref<AudioSource> myAudioSource;
};
