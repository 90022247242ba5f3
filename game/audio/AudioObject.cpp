/*
 * Plays the audio source on its own object, shifting the pitch at random around the one found by
 * Setup. Setup runs from Start, or from the first PlayAudioOnThisObject if that comes earlier.
 */
#include "game/audio/AudioObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/data/Reflect.h"

NG_TYPE(AudioObject, Behaviour) {
    t.Field("randomPitchRange", &AudioObject::randomPitchRange);
    t.Method("Setup", &AudioObject::Setup);
    t.Method("PlayAudioOnThisObject", &AudioObject::PlayAudioOnThisObject);
    t.Method("PlayWithPitch", &AudioObject::PlayWithPitch);
    t.Method("StopAudio", &AudioObject::StopAudio);
    t.Method("PlayAsAChild", &AudioObject::PlayAsAChild);
}

void AudioObject::Start() { Setup(); }

AudioSource* AudioObject::audioSource() const { return myAudioSource.get(); }

void AudioObject::Setup() {
    myAudioSource.setRaw(GetComponent<AudioSource>());
    if (myAudioSource) startPitch = myAudioSource->pitch;
}

void AudioObject::PlayAudioOnThisObject() {
    // A copy made this frame has not had its first frame yet.
    if (!myAudioSource) Setup();
    if (!myAudioSource) return;
    // Measured from startPitch, not from the current pitch, so the shifts do not add up over
    // repeated plays. With a start pitch of 1 and a range of 0.2 the result lies between 0.8 and
    // 1.2.
    if (randomPitchRange != 0) myAudioSource->pitch = startPitch + Random::Range(-randomPitchRange, randomPitchRange);
    myAudioSource->Play();
}

void AudioObject::PlayWithPitch(float pitchValue) {
    if (!myAudioSource) return;
    myAudioSource->pitch = pitchValue;
    myAudioSource->Play();
}

void AudioObject::StopAudio() {
    if (myAudioSource) myAudioSource->Stop();
}

void AudioObject::PlayAsAChild() {}
