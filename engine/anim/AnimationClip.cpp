/*
 * Turns clip JSON into keyframe tracks and samples those tracks at a given time. FromJson checks
 * the whole description and gives up with a null clip at the first error, so a clip it returns has
 * at least one key in each track, in time order, which is what the binary search in sampling
 * relies on. A player first maps its running time with ClipTime and then samples each track with
 * the result. Load and the field codec hand the same cache to the asset loader.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/data/Reflect.h"
#include "engine/render/AssetFile.h"

namespace {

// Index of the last key at or before t, or 0 when all keys are later. With keys at 0, 1, 1 and 2
// seconds and t = 1, upper_bound stops at index 3 and the result is 2, the later of the two equal
// keys. An empty list also gives 0, so callers must rule that out first.
size_t KeyBefore(const std::vector<Keyframe>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// A function static is built on first use, so clips can be loaded even during static
// initialisation. Entries are strong references: a clip held here stays alive after its last user
// lets go.
std::unordered_map<std::string, std::shared_ptr<AnimationClip>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<AnimationClip>> c;
    return c;
}

}  // namespace

// Outside the keyed range the nearest end key is held; nothing is extrapolated.
Vector4 AnimationTrack::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time || keys.size() == 1) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = KeyBefore(keys, t);
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[std::min(i + 1, keys.size() - 1)];
    // With keys in order, b is later than t here, so the divisor below is positive. The time check
    // covers tracks filled by other code than FromJson.
    if (property == TrackProperty::Active || b.time <= a.time) return a.value;
    // For keys at 1 and 3 seconds and t = 1.5, k is 0.5 / 2 = 0.25.
    float k = (t - a.time) / (b.time - a.time);
    return Vector4::LerpUnclamped(a.value, b.value, k);
}

// Converts the Euler angles of each key first and blends the quaternions, not the angles. Keys at
// 0 and 350 degrees therefore turn 10 degrees backwards, and a full turn needs keys in between.
Quaternion AnimationTrack::SampleRotation(float t) const {
    if (keys.empty()) return Quaternion::identity();
    auto q = [](const Keyframe& k) { return Quaternion::Euler(k.value.x, k.value.y, k.value.z); };
    if (t <= keys.front().time || keys.size() == 1) return q(keys.front());
    if (t >= keys.back().time) return q(keys.back());
    size_t i = KeyBefore(keys, t);
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[std::min(i + 1, keys.size() - 1)];
    if (b.time <= a.time) return q(a);
    return Quaternion::Slerp(q(a), q(b), (t - a.time) / (b.time - a.time));
}

// With length 1 and looping, 2.5 gives 0.5 and exactly 1 gives 0, so a loop goes back to its start
// at the moment it would reach the end. Negative times count as 0 in both modes. The length check
// also keeps fmod from dividing by zero, which would give NaN.
float AnimationClip::ClipTime(float t) const {
    if (length <= 0) return 0;
    if (loop) return std::fmod(std::max(0.0f, t), length);
    return Mathf::Clamp(t, 0.0f, length);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected an animation clip {\"length\", \"loop\", \"tracks\"}, found " + JsonTypeName(j));
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    bool haveLength = false;
    // This pass reads the plain fields and refuses unknown keys, so a misspelt key is an error and
    // not a silent default. The tracks are left for the second part.
    for (auto& [k, v] : j.items()) {
        LoadContext::Scope s(ctx, k);
        if (k == "name") {
            if (!FieldCodec<std::string>::Read(clip->name, v, ctx)) return nullptr;
        } else if (k == "length") {
            if (!FieldCodec<float>::Read(clip->length, v, ctx)) return nullptr;
            // Remembered separately so that a length written as 0 is kept and not replaced by the
            // last key's time.
            haveLength = true;
        } else if (k == "loop") {
            if (!FieldCodec<bool>::Read(clip->loop, v, ctx)) return nullptr;
        } else if (k != "tracks") {
            ctx.Fail("unknown key of a clip (expected name, length, loop, tracks)");
            return nullptr;
        }
    }
    // Latest key time over all tracks. Tracks ending at 0.5 and 2 seconds give a clip of length 2
    // when the JSON states none.
    float last = 0;
    if (j.contains("tracks")) {
        LoadContext::Scope s(ctx, "tracks");
        const auto& list = j["tracks"];
        if (!list.is_array()) {
            ctx.Fail("expected a list of tracks");
            return nullptr;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope si(ctx, std::to_string(i));
            const auto& t = list[i];
            if (!t.is_object()) {
                ctx.Fail("expected a track {\"path\", \"property\", \"keys\"}");
                return nullptr;
            }
            AnimationTrack track;
            for (auto& [k, v] : t.items())
                if (k != "path" && k != "property" && k != "blendShape" && k != "keys") {
                    LoadContext::Scope sk(ctx, k);
                    ctx.Fail("unknown key of a track (expected path, property, blendShape, keys)");
                    return nullptr;
                }
            if (t.contains("path")) {
                LoadContext::Scope sp(ctx, "path");
                if (!FieldCodec<std::string>::Read(track.path, t["path"], ctx)) return nullptr;
            }
            // A missing property or one that is not a string becomes the empty string, which
            // matches no name below and ends in the error branch.
            std::string prop = t.contains("property") && t["property"].is_string() ? t["property"].get<std::string>() : "";
            // Numbers in a key after its time: a position key holds 1 + 3 numbers, a weight or
            // active key 1 + 1.
            int width = 3;
            if (prop == "position") track.property = TrackProperty::LocalPosition;
            else if (prop == "rotation") track.property = TrackProperty::LocalRotation;
            else if (prop == "scale") track.property = TrackProperty::LocalScale;
            else if (prop == "blendShape") track.property = TrackProperty::BlendShape, width = 1;
            else if (prop == "active") track.property = TrackProperty::Active, width = 1;
            else {
                LoadContext::Scope sp(ctx, "property");
                ctx.Fail("expected \"position\", \"rotation\", \"scale\", \"blendShape\" or \"active\"");
                return nullptr;
            }
            if (track.property == TrackProperty::BlendShape) {
                LoadContext::Scope sb(ctx, "blendShape");
                if (!t.contains("blendShape")) {
                    ctx.Fail("a blend-shape track names its shape (an index or a name)");
                    return nullptr;
                }
                const auto& b = t["blendShape"];
                // Negative indices are refused because -1 in the track means that the shape is
                // looked up by name when the track is bound.
                if (b.is_number_integer() && b.get<int>() >= 0) track.blendShape = b.get<int>();
                else if (b.is_string()) track.blendShapeName = b.get<std::string>();
                else {
                    ctx.Fail("expected a blend shape index or name");
                    return nullptr;
                }
            }
            LoadContext::Scope sk(ctx, "keys");
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
                ctx.Fail("a track needs a non-empty list of keys");
                return nullptr;
            }
            for (size_t n = 0; n < t["keys"].size(); ++n) {
                LoadContext::Scope sn(ctx, std::to_string(n));
                float f[4] = {0, 0, 0, 0};
                const auto& key = t["keys"][n];
                // An active key may be written [0.5, true] as well as [0.5, 1]. The boolean form
                // is handled apart from the number reader and stored as 0 or 1.
                if (track.property == TrackProperty::Active && key.is_array() && key.size() == 2 && key[1].is_boolean()) {
                    if (!key[0].is_number()) {
                        ctx.Fail("a key starts with its time");
                        return nullptr;
                    }
                    f[0] = key[0].get<float>();
                    f[1] = key[1].get<bool>() ? 1.0f : 0.0f;
                } else if (!reflect_detail::ReadFloats(key, f, width + 1, width + 1, ctx,
                                                       width == 3 ? "a key [time, x, y, z]" : "a key [time, value]")) {
                    return nullptr;
                }
                // Equal times are allowed and make a jump: with two keys at 1 second after an
                // earlier one, the value moves towards the first until 1 and continues from the
                // second.
                if (!track.keys.empty() && f[0] < track.keys.back().time) {
                    ctx.Fail("keys must be in time order");
                    return nullptr;
                }
                track.keys.push_back({f[0], Vector4(f[1], f[2], f[3], 0)});
                last = std::max(last, f[0]);
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    // Without tracks this is 0, and ClipTime then answers 0 for any time.
    if (!haveLength) clip->length = last;
    return clip;
}

// A clip whose JSON has no name takes the name it was loaded by. The error text is written only on
// failure, and only if the caller asked for it.
std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& name, std::string* error) {
    std::string err;
    auto c = AssetFile::Load<AnimationClip>(name, "animations", cache(), AnimationClip::FromJson, err);
    if (c && c->name.empty()) c->name = name;
    if (!c && error) *error = err;
    return c;
}

bool FieldCodec<std::shared_ptr<AnimationClip>, void>::Read(std::shared_ptr<AnimationClip>& v, const nlohmann::json& j,
                                                            LoadContext& ctx) {
    // A string names a file and goes through Load, which also supplies the missing name; any other
    // form is left to the general asset reader.
    if (j.is_string()) {
        std::string err;
        v = AnimationClip::Load(j.get<std::string>(), &err);
        return v ? true : ctx.Fail(err);
    }
    return AssetFile::Read<AnimationClip>(v, j, ctx, "animations", "an animation clip", cache(), AnimationClip::FromJson);
}
