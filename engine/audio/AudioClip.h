#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

// Mono PCM samples in [-1, 1]. Clips are shared by name: content names a clip and the library
// synthesizes it once from its recipe in content/sounds/<name>.json.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int frequency);
    // A clip whose `count` samples are still being made elsewhere; reading them waits for them.
    AudioClip(std::string name, std::shared_future<std::vector<float>> pending, int count, int frequency);
    ~AudioClip();

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int samples() const { return count_; }
    float length() const { return frequency_ > 0 ? float(count_) / float(frequency_) : 0.f; }
    const std::vector<float>& data() const { return pending_.valid() ? pending_.get() : samples_; }

    // The clip of that name: registered in code, or synthesized from its recipe. Null (and one
    // log line per name) when there is neither or the recipe is bad.
    static std::shared_ptr<AudioClip> Find(const std::string& name);
    static void Register(std::shared_ptr<AudioClip> clip);
    static void ClearLibrary();

    // The output's buffer for this clip (0 with the null output); made on first use.
    unsigned int buffer();
    void ReleaseBuffer();

private:
    std::string name_;
    std::vector<float> samples_;
    std::shared_future<std::vector<float>> pending_;
    int count_;
    int frequency_;
    unsigned int buffer_ = 0;
};
