#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/AssetField.h"

class LoadContext;

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, BlendShape, Active };

struct Keyframe {
    float time = 0;
    Vector4 value;  // x, y, z for vectors and Euler angles (degrees); x alone for weights and active (0/1)
};

// Keys of one property of one object below the animator (by path; "" is the animator's own).
struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    int blendShape = -1;           // index, or -1 to look `blendShapeName` up
    std::string blendShapeName;
    std::vector<Keyframe> keys;

    // Linear between keys (rotations along the shorter arc); active switches at each key.
    Vector4 Sample(float time) const;
    Quaternion SampleRotation(float time) const;
};

// A keyframed animation: transform and blend-shape tracks over `length` seconds.
class AnimationClip {
public:
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Seconds into the clip for a time since it started: wrapped when looping, held at the end otherwise.
    float ClipTime(float t) const;

    // {"length", "loop", "tracks": [{"path", "property", "blendShape", "keys": [[t, x, y, z], ...]}]}.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, LoadContext& ctx);
    // content/animations/<name>.json, loaded once.
    static std::shared_ptr<AnimationClip> Load(const std::string& name, std::string* error = nullptr);
};

NG_DECLARE_ASSET_FIELD(AnimationClip);
