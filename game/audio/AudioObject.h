#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class AudioSource;

// A sound on a scene object: plays the object's audio source with a small random pitch change
// each time, so repeated sounds do not sound copied.
class AudioObject : public Behaviour {
public:
    float randomPitchRange = 0.2f;

    void Setup();
    void PlayAudioOnThisObject();
    void PlayWithPitch(float pitchValue);
    void StopAudio();
    void PlayAsAChild();

    AudioSource* audioSource() const;
    void Start() override;

private:
    Ref<AudioSource> myAudioSource;
    float startPitch = 1;
};
