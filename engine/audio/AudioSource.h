#pragma once
#include <memory>
#include <string>

#include "engine/scene/Behaviour.h"

class AudioClip;

// Plays a clip, flat (spatialBlend 0) or from its object's position (1) with the volume falling
// off as minDistance / distance beyond minDistance. Playing state and time advance with real
// frame time on any output, the null one included.
class AudioSource : public Behaviour {
public:
    std::string clip;         // clip name (AudioClip::Find)
    std::string output;       // mixer group; empty: the mixer's root
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;

    AudioSource();
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> clipData();

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }
    void SetTime(float seconds);
    // How many times Play started it (tests and the state dump).
    int playCount() const { return playCount_; }

    // Volume after mute and the mixer, before distance.
    float mixedVolume() const;
    // The distance factor for a listener at `listenerPos`.
    float DistanceGain(float distance) const;
    // Everything: mixer, distance to the current listener.
    float audibleVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The audio system's per-frame step.
    void Advance(float dt);

private:
    friend class AudioSystem;
    friend class Audio;
    void Sync();
    void ReleaseVoice();
    std::shared_ptr<AudioClip> clipData_;
    std::string resolvedName_;
    unsigned int voice_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool restart_ = false;
    bool awakePending_ = false;
    float time_ = 0;
    int playCount_ = 0;
};
