#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

// Groups that sources play through, each with a volume in decibels (0 full, -80 silent) that
// multiplies down the tree, and exposed parameters that name a group's volume. The game's mixer
// comes from content/sounds/Mixer.json:
//   {"groups": [{"name": "Master", "parameter": "master", "children": [{"name": "Sound", ...}]}]}
class AudioMixer {
public:
    static constexpr float kSilence = -80.f;

    struct Group {
        std::string name;
        std::string parameter;
        float volumeDb = 0;
        Group* parent = nullptr;
        std::vector<std::unique_ptr<Group>> children;
    };

    // The game's mixer, loaded on first use; a built-in Master/Sound/UISounds tree when the
    // content file is missing or bad (with a log line).
    static AudioMixer& Main();
    static std::unique_ptr<AudioMixer> FromJson(const std::string& text, const std::string& file, std::string* error);
    static std::unique_ptr<AudioMixer> Default();

    // False when no group exposes `name`.
    bool SetFloat(const std::string& name, float valueDb);
    bool GetFloat(const std::string& name, float& valueDb) const;
    bool ClearFloat(const std::string& name);

    Group* FindGroup(const std::string& name) const;
    Group* root() const { return root_.get(); }
    // The linear gain a source in `group` gets from the mixer (the root when group is null).
    float Gain(const Group* group) const;
    static float DbToLinear(float db);
    // Puts every level back to 0 dB (tests).
    void ResetLevels();

private:
    std::unique_ptr<Group> root_;
    std::map<std::string, Group*> parameters_;
};
