#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class AudioMixer;
class AudioObject;
class AudioSource;

// The scene's sound desk: the three mixer levels, the fade of the game-sound level around
// screens, and one-shot sounds copied from templates.
class AudioController : public Behaviour {
public:
    static inline AudioController* instance = nullptr;

    // The game's mixer (AudioMixer::Main when the scene sets none).
    AudioMixer* myMixer = nullptr;
    Ref<AudioObject> grabObjectCombineSound;
    Ref<AudioObject> shakeAudioObject;
    Ref<AudioObject> dialogLetterTick;
    Ref<AudioObject> dropSound;

    void SetMaster(float value);
    void SetSound(float value);
    void SetMusic(float value);
    float GetMasterLevel();
    void FadeMasterTo(float value, float fadeTime);
    void TurnOffAllSound();

    void SpawnCombineSoundAtPos(const Vector3& audioPos);
    void SpawnShakeSoundAtPos(const Vector3& audioPos);
    void SpawnDialogLetterTick();
    void SpawnDropSound(const Vector3& audioPos, float tempVol);

    bool isFading() const { return bool(tempAudioCor); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Task FadeInMasterCor(float value, float fadeTime);
    AudioObject* SpawnOneShot(const Ref<AudioObject>& audioTemplate, const Vector3& position);

    std::vector<Ref<AudioSource>> allAudios;
    TaskHandle tempAudioCor;
};
