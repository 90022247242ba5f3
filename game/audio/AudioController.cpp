/*
 * Sets mixer levels by parameter name, fades the "sound" level over several frames and plays short
 * sounds by cloning template objects. Awake publishes the shared instance and falls back to the
 * main mixer; the setters use the mixer without a check, so they need one set first. Start
 * collects the audio sources that TurnOffAllSound later stops.
 */
#include "game/audio/AudioController.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/World.h"
#include "game/audio/AudioObject.h"

NG_TYPE(AudioController, Behaviour) {
    t.Field("grabObjectCombineSound", &AudioController::grabObjectCombineSound);
    t.Field("shakeAudioObject", &AudioController::shakeAudioObject);
    t.Field("dialogLetterTick", &AudioController::dialogLetterTick);
    t.Field("dropSound", &AudioController::dropSound);
    t.Method("SetMaster", &AudioController::SetMaster);
    t.Method("SetSound", &AudioController::SetSound);
    t.Method("SetMusic", &AudioController::SetMusic);
    t.Method("TurnOffAllSound", &AudioController::TurnOffAllSound);
    t.Method("SpawnDialogLetterTick", &AudioController::SpawnDialogLetterTick);
    t.Method("GetMasterLevel", &AudioController::GetMasterLevel);
}

void AudioController::Awake() {
    instance = this;
    if (!myMixer) myMixer = &AudioMixer::Main();
}

void AudioController::Start() {
    allAudios.clear();
    // Kept as Refs because a source may be gone by the time TurnOffAllSound walks the list, which
    // tests each entry first.
    for (AudioSource* s : gameObject().GetComponentsInChildren<AudioSource>(true)) {
        Ref<AudioSource> r;
        r.setRaw(s);
        allAudios.push_back(r);
    }
}

void AudioController::OnDestroy() {
    // Another controller may have taken over the instance in its own Awake by now; that one must
    // stay.
    if (instance == this) instance = nullptr;
}

void AudioController::SetMaster(float value) { myMixer->SetFloat("master", value); }
void AudioController::SetSound(float value) { myMixer->SetFloat("sound", value); }
void AudioController::SetMusic(float value) { myMixer->SetFloat("uiSounds", value); }

// Reads "sound", the level the fade moves, not "master". Gives 0 without a mixer or when the
// parameter cannot be read.
float AudioController::GetMasterLevel() {
    float value = 0;
    if (myMixer && myMixer->GetFloat("sound", value)) return value;
    return 0;
}

// Stops a running fade first, so that two never write the level in the same frame. The new one
// starts from the level reached so far.
void AudioController::FadeMasterTo(float value, float fadeTime) {
    if (tempAudioCor) StopTask(tempAudioCor);
    tempAudioCor = StartTask(FadeInMasterCor(value, fadeTime));
}

Task AudioController::FadeInMasterCor(float value, float fadeTime) {
    float duration = fadeTime;
    float elapsed = 0;
    float start = GetMasterLevel();
    float end = value;
    SetSound(start);
    while (duration >= elapsed) {
        // From -40 to 0 over 2 seconds, 0.5 seconds in: t is 0.25 and the level -30. A fade time
        // of 0 gives t = 1 at once.
        float t = duration > 0 ? Mathf::Clamp01(elapsed / duration) : 1.f;
        SetSound(start + (end - start) * t);
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    SetSound(end);
    // An empty handle is what makes isFading false again.
    tempAudioCor = {};
}

void AudioController::TurnOffAllSound() {
    for (auto& s : allAudios)
        if (s) s->Stop();
}

AudioObject* AudioController::SpawnOneShot(const Ref<AudioObject>& audioTemplate, const Vector3& position) {
    if (!audioTemplate) return nullptr;
    AudioObject* copy = Instantiate(audioTemplate.get(), position, Quaternion::identity());
    if (!copy) return nullptr;
    // The copy cleans itself up: it lives for one second, which bounds how long a template's sound
    // can be.
    Destroy(&copy->gameObject(), 1.f);
    return copy;
}

void AudioController::SpawnCombineSoundAtPos(const Vector3& audioPos) {
    if (AudioObject* o = SpawnOneShot(grabObjectCombineSound, audioPos)) o->PlayAudioOnThisObject();
}

void AudioController::SpawnShakeSoundAtPos(const Vector3& audioPos) {
    if (AudioObject* o = SpawnOneShot(shakeAudioObject, audioPos)) o->PlayAudioOnThisObject();
}

void AudioController::SpawnDialogLetterTick() {
    if (AudioObject* o = SpawnOneShot(dialogLetterTick, transform().position())) o->PlayAudioOnThisObject();
}

void AudioController::SpawnDropSound(const Vector3& audioPos, float tempVol) {
    AudioObject* o = SpawnOneShot(dropSound, audioPos);
    if (!o) return;
    if (auto* source = o->GetComponent<AudioSource>()) source->volume = Mathf::Clamp(tempVol, 0.f, 0.2f);
    o->PlayAudioOnThisObject();
}
