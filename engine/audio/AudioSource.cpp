/*
 * Keeps a source's playing state and clock in plain fields, and mirrors them onto an OpenAL voice
 * in a separate step. Play, Pause and UnPause only set flags; Advance moves the clock by the frame
 * time, and Sync creates, updates or frees the voice to match. That split lets playback run its
 * course with no sound device, since Advance makes no OpenAL call. The constructor and destructor
 * enter and remove the source in the audio system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/OpenAlLibrary.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"

NG_TYPE(AudioSource, Behaviour) {
    t.Field("clip", &AudioSource::clip);
    t.Field("output", &AudioSource::output);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
}

AudioSource::AudioSource() { AudioSystem::Get().Add(this); }

AudioSource::~AudioSource() {
    ReleaseVoice();
    AudioSystem::Get().Remove(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    // Registering makes the clip findable by name, and setting resolvedName_ below keeps clipData
    // from looking it up again.
    if (c) AudioClip::Register(c);
    clip = c ? c->name() : "";
    clipData_ = std::move(c);
    resolvedName_ = clip;
}

std::shared_ptr<AudioClip> AudioSource::clipData() {
    // Looks the clip up again when the public `clip` field was changed, and also while a named
    // clip has not been found, so one registered later is picked up.
    if (resolvedName_ != clip || (!clipData_ && !clip.empty())) {
        resolvedName_ = clip;
        clipData_ = AudioClip::Find(clip);
    }
    return clipData_;
}

void AudioSource::Play() {
    auto c = clipData();
    if (!c) return;
    playing_ = true;
    paused_ = false;
    // Only a request: the next Sync starts the voice from time_. Calling Play on a playing source
    // therefore starts it over.
    restart_ = true;
    time_ = 0;
    ++playCount_;
    if (Audio::logPlays()) Debug::Log("Sound " + c->name());
}

void AudioSource::Stop() {
    // Without this, a source disabled while still waiting for its clip would keep the pending
    // start.
    awakePending_ = false;
    playing_ = false;
    paused_ = false;
    restart_ = false;
    time_ = 0;
    ReleaseVoice();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetTime(float seconds) {
    auto c = clipData();
    time_ = c ? std::clamp(seconds, 0.f, c->length()) : 0.f;
    if (voice_) OpenAl().alSourcef(voice_, AL_SEC_OFFSET, time_);
}

float AudioSource::mixedVolume() const {
    if (mute) return 0;
    AudioMixer& m = AudioMixer::Main();
    // FindGroup gives null for an unknown output, which Gain takes as the root, just as for an
    // empty one.
    return std::max(0.f, volume) * m.Gain(output.empty() ? nullptr : m.FindGroup(output));
}

float AudioSource::DistanceGain(float distance) const {
    float min = std::max(minDistance, 0.0001f);
    float d = std::clamp(distance, min, std::max(maxDistance, min));
    float g3d = min / d;
    float blend = std::clamp(spatialBlend, 0.f, 1.f);
    return (1 - blend) + blend * g3d;
}

float AudioSource::audibleVolume() const {
    float d = 0;
    if (AudioListener* l = AudioListener::main()) d = Vector3::Distance(l->transform().position(), transform().position());
    return mixedVolume() * DistanceGain(d);
}

void AudioSource::OnEnable() {
    if (!playOnAwake) return;
    // Code that adds a source sets its clip right after; play it at the end of the frame then.
    if (clipData()) Play();
    else awakePending_ = true;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Advance(float dt) {
    if (awakePending_) {
        awakePending_ = false;
        if (playOnAwake && !playing_ && isActiveAndEnabled() && clipData()) {
            Play();
            // Leaves before the clock moves, so the clip begins at time 0 in this frame.
            return;
        }
    }
    if (!playing_ || paused_) return;
    auto c = clipData();
    float len = c ? c->length() : 0;
    if (len <= 0) {
        playing_ = false;
        return;
    }
    time_ += dt * std::max(pitch, 0.f);
    if (time_ >= len) {
        if (loop) {
            // The remainder handles a step longer than the clip: 4.5 s into a 2 s loop becomes 0.5
            // s.
            time_ = std::fmod(time_, len);
        } else {
            playing_ = false;
            time_ = 0;
        }
    }
}

void AudioSource::Sync() {
    if (!playing_) {
        ReleaseVoice();
        return;
    }
    if (!voice_) {
        // Clears any earlier error, so the check below sees only what alGenSources did.
        OpenAl().alGetError();
        OpenAl().alGenSources(1, &voice_);
        if (OpenAl().alGetError() != AL_NO_ERROR) {
            voice_ = 0;
            return;
        }
        // A new voice has no buffer yet, so it has to go through the restart branch, which picks
        // up at time_.
        restart_ = true;
    }
    // Distance is left out of this gain because OpenAL applies it from the position and distances
    // set below.
    OpenAl().alSourcef(voice_, AL_GAIN, mixedVolume());
    OpenAl().alSourcef(voice_, AL_PITCH, std::max(pitch, 0.01f));
    OpenAl().alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A voice is either placed in the world or flat, so the blend switches at 0.5 here, while
    // DistanceGain mixes the two gradually.
    if (spatialBlend >= 0.5f) {
        Vector3 p = transform().position();
        OpenAl().alSourcei(voice_, AL_SOURCE_RELATIVE, AL_FALSE);
        // Z is negated on the way to OpenAL's right-handed axes.
        OpenAl().alSource3f(voice_, AL_POSITION, p.x, p.y, -p.z);
        OpenAl().alSourcef(voice_, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.0001f));
        OpenAl().alSourcef(voice_, AL_MAX_DISTANCE, std::max(maxDistance, minDistance));
        OpenAl().alSourcef(voice_, AL_ROLLOFF_FACTOR, 1.f);
    } else {
        OpenAl().alSourcei(voice_, AL_SOURCE_RELATIVE, AL_TRUE);
        OpenAl().alSource3f(voice_, AL_POSITION, 0, 0, 0);
    }
    ALint state = 0;
    OpenAl().alGetSourcei(voice_, AL_SOURCE_STATE, &state);
    if (restart_) {
        restart_ = false;
        OpenAl().alSourceStop(voice_);
        auto c = clipData();
        OpenAl().alSourcei(voice_, AL_BUFFER, c ? ALint(c->buffer()) : 0);
        OpenAl().alSourcef(voice_, AL_SEC_OFFSET, time_);
        OpenAl().alSourcePlay(voice_);
    } else if (paused_ && state == AL_PLAYING) {
        OpenAl().alSourcePause(voice_);
    } else if (!paused_ && state == AL_PAUSED) {
        OpenAl().alSourcePlay(voice_);
    }
}

void AudioSource::ReleaseVoice() {
    if (!voice_) return;
    // The null output makes no OpenAL calls, so the id is just forgotten.
    if (!Audio::isNullOutput()) {
        OpenAl().alSourceStop(voice_);
        OpenAl().alSourcei(voice_, AL_BUFFER, 0);
        OpenAl().alDeleteSources(1, &voice_);
    }
    voice_ = 0;
}
