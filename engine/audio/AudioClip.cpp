/*
 * Finds clips by name, asking SoundSynth for those not yet in the library, and turns samples into
 * an OpenAL buffer when one is first needed. The library shares ownership of its clips, and a
 * separate set remembers names that failed. ClearLibrary has to run while the OpenAL context still
 * exists, as it does in Audio::Shutdown.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/audio/OpenAlLibrary.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace {
std::map<std::string, std::shared_ptr<AudioClip>>& Library() {
    static std::map<std::string, std::shared_ptr<AudioClip>> lib;
    return lib;
}
std::set<std::string>& Reported() {
    static std::set<std::string> r;
    return r;
}
}  // namespace

// The count reads the member because the parameter has been moved from, which needs samples_
// declared before count_.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), count_(int(samples_.size())), frequency_(frequency) {}

AudioClip::AudioClip(std::string name, std::shared_future<std::vector<float>> pending, int count, int frequency)
    : name_(std::move(name)), pending_(std::move(pending)), count_(count), frequency_(frequency) {}

AudioClip::~AudioClip() { ReleaseBuffer(); }

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& lib = Library();
    auto it = lib.find(name);
    if (it != lib.end()) return it->second;
    if (Reported().count(name)) return nullptr;
    std::string err;
    auto clip = SoundSynth::Load(name, &err);
    if (!clip) {
        // Remembered so that the name is neither tried nor logged again until Register supplies it
        // or ClearLibrary forgets it.
        Reported().insert(name);
        Debug::LogWarning("Audio clip \"" + name + "\": " + err + " (it plays as silence)");
        return nullptr;
    }
    lib[name] = clip;
    return clip;
}

void AudioClip::Register(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    Reported().erase(clip->name());
    Library()[clip->name()] = std::move(clip);
}

void AudioClip::ClearLibrary() {
    // Released explicitly because other holders may keep a clip alive after the map lets go.
    for (auto& [n, c] : Library()) c->ReleaseBuffer();
    Library().clear();
    Reported().clear();
}

unsigned int AudioClip::buffer() {
    if (buffer_ || Audio::isNullOutput() || count_ == 0) return buffer_;
    const std::vector<float>& samples = data();
    std::vector<int16_t> pcm(samples.size());
    // A sample of 0.5 becomes 16384, and 1.5 is clamped to 32767; unclamped it would not fit in 16
    // bits.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767.f));
    ALuint b = 0;
    // Clears any older error, which the check below would otherwise blame on alGenBuffers.
    OpenAl().alGetError();
    OpenAl().alGenBuffers(1, &b);
    if (OpenAl().alGetError() != AL_NO_ERROR) return 0;
    OpenAl().alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), frequency_);
    if (OpenAl().alGetError() != AL_NO_ERROR) {
        OpenAl().alDeleteBuffers(1, &b);
        return 0;
    }
    buffer_ = b;
    return buffer_;
}

void AudioClip::ReleaseBuffer() {
    if (!buffer_) return;
    if (!Audio::isNullOutput()) OpenAl().alDeleteBuffers(1, &buffer_);
    buffer_ = 0;
}
