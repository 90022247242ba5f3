/*
 * Each frame turns the player's distance from a chosen point into a volume for the audio source on
 * the same object. The player is the registered body or, failing that, a tagged object that all
 * controllers look up through one shared cache.
 */
#include "game/audio/AudioSourceController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/World.h"

NG_TYPE(AudioSourceController, Behaviour) {
    t.Field("soundSourcePosition", &AudioSourceController::soundSourcePosition);
    t.Field("divideValue", &AudioSourceController::divideValue);
    t.Field("maxVolume", &AudioSourceController::maxVolume);
    t.Field("minVolume", &AudioSourceController::minVolume);
}

namespace {
Ref<Transform>& RegisteredBody() {
    static Ref<Transform> body;
    return body;
}

// The tagged object, looked up at most once a frame while none is found.
Transform* TaggedPlayer() {
    static Ref<Transform> found;
    static uint64_t searchedFrame = ~0ull;
    if (found && found->gameObject().tag == "Player") return found.get();
    // Scanning every Transform is costly, so after a failed search the other controllers asking in
    // the same frame get null without another scan.
    if (searchedFrame == Time::frameCount()) return nullptr;
    searchedFrame = Time::frameCount();
    for (Transform* t : FindObjectsOfType<Transform>())
        if (t->gameObject().tag == "Player") {
            found.setRaw(t);
            return t;
        }
    return nullptr;
}
}  // namespace

void AudioSourceController::SetPlayerBody(Transform* body) { RegisteredBody().setRaw(body); }

Transform* AudioSourceController::playerBody() {
    if (RegisteredBody()) return RegisteredBody().get();
    return TaggedPlayer();
}

void AudioSourceController::Start() { myAudioSource.setRaw(GetComponent<AudioSource>()); }

void AudioSourceController::Update() {
    if (!myAudioSource) return;
    Transform* player = playerBody();
    if (!player || !soundSourcePosition) return;
    distance = Vector3::Distance(player->position(), soundSourcePosition->position());
    // With the defaults, a distance of 1 gives 1 / 2 = 0.5 and a volume of 0.2 + 0.8 * 0.5 = 0.6.
    helpVolume = distance / divideValue;
    myAudioSource->volume = minVolume + (maxVolume - minVolume) * Mathf::Clamp01(helpVolume);
}
