/*
 * Parses animator controllers from JSON and checks them, so that a finished one refers only to
 * states and parameters it holds. Parameters are read first, then states, then transitions,
 * because the later steps look names up in the lists filled before them. A failure is recorded in
 * the LoadContext, whose nested scopes follow the keys and indices down to the faulty value, and
 * the half-built controller is dropped. Loading by name and reading a controller field share one
 * cache and one parser, FromJson.
 */
#include "engine/anim/AnimatorController.h"

#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/data/Reflect.h"
#include "engine/render/AssetFile.h"

namespace {

std::unordered_map<std::string, std::shared_ptr<AnimatorController>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<AnimatorController>> c;
    return c;
}

// Stops at the first key outside `keys`, so a misspelt key fails the load instead of quietly
// leaving a default in place. Call it on an object: an array's items would come with their indices
// as keys and be refused. For the keys "name" and "clip" the message ends in "(expected name,
// clip)".
bool OnlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, LoadContext& ctx, const char* what) {
    for (auto& [k, v] : j.items()) {
        bool ok = false;
        for (const char* a : keys) ok = ok || k == a;
        if (!ok) {
            LoadContext::Scope s(ctx, k);
            std::string list;
            for (const char* a : keys) list += (list.empty() ? "" : ", ") + std::string(a);
            return ctx.Fail(std::string("unknown key of ") + what + " (expected " + list + ")");
        }
    }
    return true;
}

// An absent key counts as success and leaves `out` untouched, so the defaults in the structs
// stand, such as a transition's duration of 0.1. A key that is present with null still goes to the
// codec.
template <class T> bool Opt(const nlohmann::json& j, const char* key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    return FieldCodec<T>::Read(out, j[key], ctx);
}

// Declared ahead because FromJson calls them before their bodies appear; the unnamed namespace
// reopened further down is the same one.
bool ReadStates(const nlohmann::json& j, AnimatorController& c, LoadContext& ctx);
bool ReadTransitions(const nlohmann::json& j, AnimatorController& c, LoadContext& ctx);

}  // namespace

// The result points into `states`, so it may dangle once that vector grows; null when no name
// matches.
const AnimatorState* AnimatorController::FindState(const std::string& state) const {
    for (auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameter) const {
    for (auto& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected an animator controller object, found " + JsonTypeName(j));
        return nullptr;
    }
    if (!OnlyKeys(j, {"name", "parameters", "defaultState", "states", "transitions"}, ctx, "an animator controller")) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    if (!Opt(j, "name", c->name, ctx) || !Opt(j, "defaultState", c->defaultState, ctx)) return nullptr;

    // The list may be left out, but then no state can name a speedParameter and no transition can
    // have a condition, since both are looked up in it.
    if (j.contains("parameters")) {
        LoadContext::Scope s(ctx, "parameters");
        if (!j["parameters"].is_array()) {
            ctx.Fail("expected a list of parameters");
            return nullptr;
        }
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            LoadContext::Scope si(ctx, std::to_string(i));
            const auto& p = j["parameters"][i];
            if (!p.is_object() || !OnlyKeys(p, {"name", "type", "default"}, ctx, "a parameter")) {
                // OnlyKeys has already reported an unknown key; only a value that is no object,
                // for which it was not called, still needs a message.
                if (!ctx.failed()) ctx.Fail("expected a parameter {\"name\", \"type\", \"default\"}");
                return nullptr;
            }
            AnimatorParameter par;
            std::string type = "float";
            if (!Opt(p, "name", par.name, ctx) || !Opt(p, "type", type, ctx)) return nullptr;
            if (par.name.empty()) {
                ctx.Fail("a parameter needs a \"name\"");
                return nullptr;
            }
            if (type == "float") par.type = AnimatorParameterType::Float;
            else if (type == "int") par.type = AnimatorParameterType::Int;
            else if (type == "bool") par.type = AnimatorParameterType::Bool;
            else if (type == "trigger") par.type = AnimatorParameterType::Trigger;
            else {
                LoadContext::Scope st(ctx, "type");
                ctx.Fail("expected \"float\", \"int\", \"bool\" or \"trigger\"");
                return nullptr;
            }
            if (p.contains("default")) {
                LoadContext::Scope sd(ctx, "default");
                const auto& d = p["default"];
                // Defaults of all four types are kept as a float, so true becomes 1 and false 0;
                // other values go through the float codec whatever the declared type.
                if (d.is_boolean()) par.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else if (!FieldCodec<float>::Read(par.defaultValue, d, ctx)) return nullptr;
            }
            c->parameters.push_back(par);
        }
    }

    if (!ReadStates(j, *c, ctx) || !ReadTransitions(j, *c, ctx)) return nullptr;
    return c;
}

namespace {

bool ReadStates(const nlohmann::json& j, AnimatorController& cc, LoadContext& ctx) {
    AnimatorController* c = &cc;
    // Entered before the check, so a missing list is reported under "states" too.
    LoadContext::Scope ss(ctx, "states");
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        ctx.Fail("a controller needs a non-empty list of states");
        return false;
    }
    for (size_t i = 0; i < j["states"].size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        const auto& s = j["states"][i];
        if (!s.is_object()) {
            ctx.Fail("expected a state {\"name\", \"clip\", \"speed\", \"speedParameter\"}");
            return false;
        }
        if (!OnlyKeys(s, {"name", "clip", "speed", "speedParameter"}, ctx, "a state")) return false;
        AnimatorState st;
        if (!Opt(s, "name", st.name, ctx) || !Opt(s, "speed", st.speed, ctx) || !Opt(s, "speedParameter", st.speedParameter, ctx))
            return false;
        if (st.name.empty()) {
            ctx.Fail("a state needs a \"name\"");
            return false;
        }
        // The search sees only states already added, so the second of two equal names is refused:
        // with Idle, Run, Idle the error falls on index 2.
        if (c->FindState(st.name)) {
            LoadContext::Scope sn(ctx, "name");
            ctx.Fail("there is already a state \"" + st.name + "\"");
            return false;
        }
        // A state without a clip is accepted and keeps a null `clip`, which code that plays states
        // has to allow for.
        if (s.contains("clip")) {
            LoadContext::Scope sc(ctx, "clip");
            if (!FieldCodec<std::shared_ptr<AnimationClip>>::Read(st.clip, s["clip"], ctx)) return false;
        }
        if (!st.speedParameter.empty() && !c->FindParameter(st.speedParameter)) {
            LoadContext::Scope sp(ctx, "speedParameter");
            ctx.Fail("no parameter \"" + st.speedParameter + "\"");
            return false;
        }
        c->states.push_back(std::move(st));
    }
    return true;
}

bool ReadTransitions(const nlohmann::json& j, AnimatorController& cc, LoadContext& ctx) {
    AnimatorController* c = &cc;
    // An empty default passes: ReadStates has made sure there is at least one state, so there is a
    // first one to fall back on.
    if (!c->defaultState.empty() && !c->FindState(c->defaultState)) {
        LoadContext::Scope sd(ctx, "defaultState");
        return ctx.Fail("no state \"" + c->defaultState + "\"");
    }
    if (j.contains("transitions")) {
        LoadContext::Scope st(ctx, "transitions");
        if (!j["transitions"].is_array()) {
            ctx.Fail("expected a list of transitions");
            return false;
        }
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            LoadContext::Scope si(ctx, std::to_string(i));
            const auto& t = j["transitions"][i];
            if (!t.is_object()) {
                ctx.Fail("expected a transition {\"from\", \"to\", \"duration\", \"exitTime\", \"conditions\"}");
                return false;
            }
            if (!OnlyKeys(t, {"from", "to", "duration", "exitTime", "conditions"}, ctx, "a transition")) return false;
            AnimatorTransition tr;
            if (!Opt(t, "from", tr.from, ctx) || !Opt(t, "to", tr.to, ctx) || !Opt(t, "duration", tr.duration, ctx)) return false;
            // "Any" and a missing "from" both end up as the empty string that stands for any
            // state. The word is therefore reserved: a state named Any cannot be chosen as a
            // source.
            if (tr.from == "Any") tr.from.clear();
            if (t.contains("exitTime")) {
                // The key's presence turns the exit time on, so 0 is a real value and differs from
                // leaving it out.
                tr.hasExitTime = true;
                if (!Opt(t, "exitTime", tr.exitTime, ctx)) return false;
            }
            for (const char* end : {"from", "to"}) {
                const std::string& name = std::string(end) == "from" ? tr.from : tr.to;
                // An empty `from` passes as any state, while `to` must name a state. {"from":
                // "Any", "to": "Run"} looks up only Run; without "to", the lookup of an empty name
                // finds nothing and fails, as ReadStates refuses unnamed states.
                if ((std::string(end) == "to" || !name.empty()) && !c->FindState(name)) {
                    LoadContext::Scope se(ctx, end);
                    ctx.Fail("no state \"" + name + "\"" + (std::string(end) == "from" ? " (or \"Any\")" : ""));
                    return false;
                }
            }
            if (t.contains("conditions")) {
                LoadContext::Scope sc(ctx, "conditions");
                if (!t["conditions"].is_array()) {
                    ctx.Fail("expected a list of conditions");
                    return false;
                }
                for (size_t n = 0; n < t["conditions"].size(); ++n) {
                    LoadContext::Scope sn(ctx, std::to_string(n));
                    const auto& cj = t["conditions"][n];
                    if (!cj.is_object() || !OnlyKeys(cj, {"parameter", "mode", "threshold"}, ctx, "a condition")) {
                        if (!ctx.failed()) ctx.Fail("expected a condition {\"parameter\", \"mode\", \"threshold\"}");
                        return false;
                    }
                    AnimatorCondition cond;
                    std::string mode = "if";
                    if (!Opt(cj, "parameter", cond.parameter, ctx) || !Opt(cj, "mode", mode, ctx) ||
                        !Opt(cj, "threshold", cond.threshold, ctx))
                        return false;
                    // Also catches a condition without a "parameter" key, because parameters with
                    // empty names were refused earlier and so cannot match.
                    if (!c->FindParameter(cond.parameter)) {
                        LoadContext::Scope sp(ctx, "parameter");
                        ctx.Fail("no parameter \"" + cond.parameter + "\"");
                        return false;
                    }
                    if (mode == "if") cond.mode = AnimatorCondition::Mode::If;
                    else if (mode == "ifNot") cond.mode = AnimatorCondition::Mode::IfNot;
                    else if (mode == "greater") cond.mode = AnimatorCondition::Mode::Greater;
                    else if (mode == "less") cond.mode = AnimatorCondition::Mode::Less;
                    else if (mode == "equals") cond.mode = AnimatorCondition::Mode::Equals;
                    else if (mode == "notEqual") cond.mode = AnimatorCondition::Mode::NotEqual;
                    else {
                        LoadContext::Scope sm(ctx, "mode");
                        ctx.Fail("expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\"");
                        return false;
                    }
                    tr.conditions.push_back(cond);
                }
            }
            // An empty set of conditions holds trivially, so without an exit time nothing would
            // hold the transition back. An empty "conditions" list counts the same as a missing
            // one.
            if (tr.conditions.empty() && !tr.hasExitTime) {
                ctx.Fail("a transition without conditions needs an \"exitTime\"");
                return false;
            }
            c->transitions.push_back(std::move(tr));
        }
    }
    return true;
}

}  // namespace

// `error` may be null and is written only on failure, so judge success by the returned pointer and
// not by the text.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& name, std::string* error) {
    std::string err;
    auto c = AssetFile::Load<AnimatorController>(name, "animators", cache(), AnimatorController::FromJson, err);
    if (c && c->name.empty()) c->name = name;
    if (!c && error) *error = err;
    return c;
}

// A string goes through Load and so gets its name fallback; any other JSON value is left to
// AssetFile::Read with the same cache and parser. A failed load by name leaves `v` null, its
// earlier value gone.
bool FieldCodec<std::shared_ptr<AnimatorController>, void>::Read(std::shared_ptr<AnimatorController>& v,
                                                                 const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string err;
        v = AnimatorController::Load(j.get<std::string>(), &err);
        return v ? true : ctx.Fail(err);
    }
    return AssetFile::Read<AnimatorController>(v, j, ctx, "animators", "an animator controller", cache(),
                                               AnimatorController::FromJson);
}
