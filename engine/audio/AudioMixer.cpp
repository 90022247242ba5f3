/*
 * Builds a tree of volume groups from JSON, or from a built-in layout, and works out the gain a
 * source gets from it. Each group is owned by its parent's children list, while parent links and
 * the parameter map are plain pointers into that tree, so they hold only as long as the mixer
 * does. Setting a parameter writes the group's decibels directly, and Gain reads them on each
 * call, so there is nothing to refresh after a change.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/data/LoadContext.h"

namespace {
using json = nlohmann::json;

// Fills `g` from `j` and calls itself for the children, whose exposed parameters all land in the
// one shared map. False means ctx holds the error, and the partly filled tree is then thrown away
// by FromJson.
bool ReadGroup(const json& j, AudioMixer::Group& g, LoadContext& ctx, std::map<std::string, AudioMixer::Group*>& params) {
    if (!j.is_object()) return ctx.Fail("expected a group object, found " + JsonTypeName(j));
    for (auto& [k, v] : j.items()) {
        LoadContext::Scope s(ctx, k);
        if (k == "name" || k == "parameter") {
            if (!v.is_string()) return ctx.Fail("expected a string, found " + JsonTypeName(v));
            (k == "name" ? g.name : g.parameter) = v.get<std::string>();
        } else if (k == "volume") {
            if (!v.is_number()) return ctx.Fail("expected decibels, found " + JsonTypeName(v));
            g.volumeDb = v.get<float>();
        } else if (k == "children") {
            if (!v.is_array()) return ctx.Fail("expected an array of groups, found " + JsonTypeName(v));
            for (size_t i = 0; i < v.size(); ++i) {
                LoadContext::Scope si(ctx, std::to_string(i));
                // Each child has its own heap allocation, so the pointers to it in `params` and in
                // its own children stay good while the children vector grows.
                auto child = std::make_unique<AudioMixer::Group>();
                child->parent = &g;
                if (!ReadGroup(v[i], *child, ctx, params)) return false;
                g.children.push_back(std::move(child));
            }
        } else {
            return ctx.Fail("unknown key (a group has name, parameter, volume, children)");
        }
    }
    if (g.name.empty()) return ctx.Fail("a group needs a \"name\"");
    if (!g.parameter.empty()) {
        // The map is shared by the whole tree, so a clash is caught between groups at any depth.
        if (params.count(g.parameter)) return ctx.Fail("parameter \"" + g.parameter + "\" is exposed twice");
        params[g.parameter] = &g;
    }
    return true;
}
}  // namespace

AudioMixer& AudioMixer::Main() {
    // A function-local static: the file is read once, on the first call, and later calls get the
    // same mixer.
    static std::unique_ptr<AudioMixer> mixer = [] {
        std::string file = Content::Path("sounds/Mixer.json"), text, err;
        std::unique_ptr<AudioMixer> m;
        if (Content::ReadFile(file, text, &err)) m = FromJson(text, file, &err);
        if (!m) {
            Debug::LogWarning(err + " (using the built-in mixer)");
            m = Default();
        }
        return m;
    }();
    return *mixer;
}

std::unique_ptr<AudioMixer> AudioMixer::FromJson(const std::string& text, const std::string& file, std::string* error) {
    LoadContext ctx;
    ctx.file = file;
    json doc;
    std::string parseError;
    if (!ContentJson::Parse(text, file, doc, parseError)) {
        if (error) *error = parseError;
        return nullptr;
    }
    std::unique_ptr<AudioMixer> m(new AudioMixer());
    // The order of the tests matters: the "groups" key is looked up only once the document is
    // known to be an object that has it.
    if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() || doc["groups"].size() != 1) {
        ctx.FailAt("/groups", "expected an array holding the one root group");
    } else {
        LoadContext::Scope s(ctx, "groups");
        LoadContext::Scope s0(ctx, "0");
        m->root_ = std::make_unique<Group>();
        // The result can be ignored because ctx.failed() is tested below for both branches.
        ReadGroup(doc["groups"][0], *m->root_, ctx, m->parameters_);
    }
    if (ctx.failed()) {
        if (error) *error = ctx.error;
        return nullptr;
    }
    return m;
}

std::unique_ptr<AudioMixer> AudioMixer::Default() {
    std::unique_ptr<AudioMixer> m(new AudioMixer());
    m->root_ = std::make_unique<Group>();
    m->root_->name = "Master";
    m->root_->parameter = "master";
    for (auto [name, param] : {std::pair{"Sound", "sound"}, std::pair{"UISounds", "uiSounds"}}) {
        auto g = std::make_unique<Group>();
        g->name = name;
        g->parameter = param;
        g->parent = m->root_.get();
        m->parameters_[param] = g.get();
        m->root_->children.push_back(std::move(g));
    }
    m->parameters_["master"] = m->root_.get();
    return m;
}

bool AudioMixer::SetFloat(const std::string& name, float valueDb) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    it->second->volumeDb = valueDb;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& valueDb) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    valueDb = it->second->volumeDb;
    return true;
}

// Goes to 0 dB, not back to the volume the file gave.
bool AudioMixer::ClearFloat(const std::string& name) { return SetFloat(name, 0); }

// Depth first, a parent before its children, so with duplicate names the first in file order wins.
// Null when no group matches.
AudioMixer::Group* AudioMixer::FindGroup(const std::string& name) const {
    std::function<Group*(Group*)> find = [&](Group* g) -> Group* {
        if (!g) return nullptr;
        if (g->name == name) return g;
        for (auto& c : g->children)
            if (Group* f = find(c.get())) return f;
        return nullptr;
    };
    return find(root_.get());
}

// Every 20 dB is a factor of ten: 0 gives 1, -20 gives 0.1, -40 gives 0.01. From -80 down the
// result is exactly 0 instead of a tiny gain.
float AudioMixer::DbToLinear(float db) {
    if (db <= kSilence) return 0;
    return std::pow(10.f, db / 20.f);
}

float AudioMixer::Gain(const Group* group) const {
    if (!group) group = root_.get();
    float gain = 1;
    // Levels multiply up to the root: a group at -20 dB under a parent at -20 dB gives 0.1 * 0.1 =
    // 0.01, and one silent ancestor silences everything below it.
    for (const Group* g = group; g; g = g->parent) gain *= DbToLinear(g->volumeDb);
    return gain;
}

void AudioMixer::ResetLevels() {
    std::function<void(Group*)> reset = [&](Group* g) {
        g->volumeDb = 0;
        for (auto& c : g->children) reset(c.get());
    };
    if (root_) reset(root_.get());
}
