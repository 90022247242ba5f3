/*
 * Reads the field kinds that need the type registry or scene objects: references, event calls,
 * records and colours. Names of components, methods and fields are checked while the JSON is read,
 * so those errors carry their exact place. The objects themselves are not looked up here: each
 * reference is queued in the LoadContext with a closure that stores the target later. Those
 * closures hold raw pointers into the data being read, which must therefore not move before they
 * have run.
 */
#include "engine/data/Reflect.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

NG_TYPE(Transform, Component) {}
NG_TYPE(Behaviour, Component) {}

namespace reflect_detail {

bool ReadFloats(const nlohmann::json& j, float* out, int min, int max, LoadContext& ctx, const char* what) {
    // The count is checked before anything is written, so `out` never receives more than `max`
    // values.
    if (!j.is_array() || int(j.size()) < min || int(j.size()) > max)
        return ctx.Fail(std::string("expected ") + what + ", found " + JsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            // Adds the index to the error's path, so a bad second item of "/position" is reported
            // at "/position/1".
            LoadContext::Scope s(ctx, std::to_string(i));
            return ctx.Fail("expected a number, found " + JsonTypeName(j[i]));
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadRef(const nlohmann::json& j, LoadContext& ctx, const std::string& wanted,
             std::function<bool(SceneObject*, const std::string&)> assign) {
    if (!j.is_object() || (!j.contains("ref") && !j.contains("template")))
        return ctx.Fail("expected a reference {\"ref\": path} or {\"template\": name} to " + wanted + ", found " +
                        JsonTypeName(j));
    DeferredRef r;
    // Saved as text now, because the scopes that make up the path are gone by the time the
    // reference is resolved.
    r.pointer = ctx.pointer();
    r.wanted = wanted;
    // Refuses misspelled keys and values that are not strings, so the get<std::string>() calls
    // below cannot throw.
    for (auto& [k, v] : j.items()) {
        if ((k != "ref" && k != "template" && k != "component") || !v.is_string())
            return ctx.Fail("a reference has only the string keys \"ref\" or \"template\", and \"component\"");
    }
    if (j.contains("ref")) r.path = j["ref"].get<std::string>();
    if (j.contains("template")) r.templ = j["template"].get<std::string>();
    if (j.contains("component")) {
        r.component = j["component"].get<std::string>();
        // Only the type name can be checked now; whether the target has such a component is
        // decided by `assign`.
        if (!TypeRegistry::Get().Find(r.component)) {
            LoadContext::Scope s(ctx, "component");
            return ctx.Fail("unknown component type \"" + r.component + "\"");
        }
    }
    r.assign = std::move(assign);
    ctx.refs.push_back(std::move(r));
    return true;
}

// Returns the first match in the object's component order. IsA also accepts derived types, so the
// name of a base type finds a component derived from it. Components without type info are skipped.
Component* FindComponentByName(SceneObject* obj, const std::string& type) {
    const TypeInfo* want = TypeRegistry::Get().Find(type);
    if (!want) return nullptr;
    for (auto& c : obj->components()) {
        const TypeInfo* ti = c->typeInfo();
        if (ti && ti->IsA(want)) return c.get();
    }
    return nullptr;
}

// What a call's argument must be for a method taking `kind`; empty when `a` fits.
std::string ArgMismatch(ArgKind kind, const nlohmann::json& a) {
    // The result is the phrase that follows "takes" in the error message. Bool accepts 0 and 1 but
    // not 2, Int also accepts true and false, and Float accepts integers.
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Bool:
            return a.is_boolean() || (a.is_number_integer() && (a.get<int>() == 0 || a.get<int>() == 1)) ? "" : "a bool";
        case ArgKind::Int: return a.is_number_integer() || a.is_boolean() ? "" : "an integer";
        case ArgKind::Float: return a.is_number() ? "" : "a number";
        case ArgKind::String: return a.is_string() ? "" : "a string";
        case ArgKind::Object: return a.is_object() ? "" : "an object reference";
    }
    return "";
}

bool ReadPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& calls, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected a list of calls, found " + JsonTypeName(j));
    calls.clear();
    // Sized once, before the loop: the closures queued below keep pointers to these entries, and
    // growing the list call by call would invalidate them.
    calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, std::to_string(i));
        const auto& c = j[i];
        if (!c.is_object()) return ctx.Fail("expected a call {\"target\", \"component\", \"method\", \"arg\"}");
        for (auto& [k, v] : c.items())
            if (k != "target" && k != "component" && k != "method" && k != "arg")
                return ctx.Fail("unknown key \"" + k + "\" in a call");
        if (!c.contains("method") || !c["method"].is_string()) return ctx.Fail("a call needs a \"method\" string");
        if (!c.contains("target")) return ctx.Fail("a call needs a \"target\" reference");
        PersistentCall& pc = calls[i];
        pc.method = c["method"].get<std::string>();
        // The kind of argument the method takes, for the check of "arg" below.
        ArgKind takes = ArgKind::Bool;
        if (c.contains("component")) {
            if (!c["component"].is_string()) return ctx.Fail("\"component\" must be a type name");
            pc.component = c["component"].get<std::string>();
            // "GameObject" means the scene object itself, just as a missing "component" does, and
            // needs no registered type.
            if (pc.component != "GameObject" && !TypeRegistry::Get().Find(pc.component)) {
                LoadContext::Scope s2(ctx, "component");
                return ctx.Fail("unknown component type \"" + pc.component + "\"");
            }
            if (auto ti = TypeRegistry::Get().Find(pc.component)) {
                const MethodInfo* m = ti->FindMethod(pc.method);
                // The two enable methods are accepted on a component even when its type does not
                // list them.
                if (!m && pc.method != "SetEnabled" && pc.method != "set_enabled") {
                    LoadContext::Scope s2(ctx, "method");
                    return ctx.Fail(pc.component + " has no method \"" + pc.method + "\" that content can call");
                }
                // Without a MethodInfo the call is one of the enable methods, so `takes` keeps its
                // initial Bool. The same holds for SetActive on a scene object.
                if (m) takes = m->arg;
            }
        }
        bool onObject = pc.component.empty() || pc.component == "GameObject";
        if (onObject && pc.method != "SetActive") {
            LoadContext::Scope s2(ctx, "method");
            return ctx.Fail("a scene object has no method \"" + pc.method + "\" (it has SetActive)");
        }
        {
            LoadContext::Scope s2(ctx, "target");
            PersistentCall* slot = &pc;
            // Captured by value below, since the closure outlives this iteration. Empty means that
            // the target needs no particular component.
            std::string comp = onObject ? std::string() : pc.component;
            if (!ReadRef(c["target"], ctx, onObject ? "a scene object" : "a " + comp,
                         [slot, comp](SceneObject* t, const std::string&) {
                             // The call stores the scene object, not the component; the
                             // component's name stays in pc.component. This check makes the
                             // reference fail when the target lacks it.
                             if (!comp.empty() && !FindComponentByName(t, comp)) return false;
                             slot->target.setRaw(t);
                             return true;
                         }))
                return false;
        }
        if (c.contains("arg")) {
            LoadContext::Scope s2(ctx, "arg");
            const auto& a = c["arg"];
            std::string mismatch = ArgMismatch(takes, a);
            std::string callee = (onObject ? std::string("GameObject") : pc.component) + "." + pc.method;
            // Tested ahead of the mismatch, which is never empty for None and would give a message
            // ending in ", found ...".
            if (takes == ArgKind::None) return ctx.Fail(callee + " takes no argument");
            if (!mismatch.empty()) return ctx.Fail(callee + " takes " + mismatch + ", found " + JsonTypeName(a));
            pc.hasArg = true;
            // The stored type follows the JSON, not `takes`: 1 given to a bool method is kept as
            // the int 1. Integers must be tested before is_number(), which is true for them as
            // well and would store them as floats.
            if (a.is_boolean()) pc.arg = a.get<bool>();
            else if (a.is_number_integer()) pc.arg = a.get<int>();
            else if (a.is_number()) pc.arg = a.get<float>();
            else if (a.is_string()) pc.arg = a.get<std::string>();
            else if (a.is_object()) {
                PersistentCall* slot = &pc;
                if (!ReadRef(a, ctx, "an object", [slot](SceneObject* t, const std::string& comp) {
                        Object* o = t;
                        // With "component" in the reference the argument becomes that component,
                        // otherwise the scene object itself.
                        if (!comp.empty()) o = FindComponentByName(t, comp);
                        if (!o) return false;
                        slot->arg = o;
                        return true;
                    }))
                    return false;
            } else return ctx.Fail("an argument is a bool, number, string or reference");
        }
    }
    return true;
}

void CopyPersistentCalls(std::vector<PersistentCall>& dst, const std::vector<PersistentCall>& src, CopyContext& ctx) {
    // Copies method names, plain arguments and flags in one go; the loop then replaces only the
    // object pointers, which would otherwise still lead to the source's objects.
    dst = src;
    for (size_t i = 0; i < src.size(); ++i) {
        dst[i].target.setRaw(ctx.Remap(src[i].target.get()));
        // get_if gives null when the argument holds another type, so numbers, strings and bools
        // stay as copied.
        if (auto o = std::get_if<Object*>(&src[i].arg)) dst[i].arg = ctx.Remap(*o);
    }
}

bool ReadRecord(const RecordInfo* info, void* obj, const nlohmann::json& j, LoadContext& ctx, const char* type) {
    // A struct that was never registered still has a RecordInfo, but one with an empty name.
    if (!info || info->name.empty()) return ctx.Fail(std::string("internal: record type ") + type + " is not registered");
    if (!j.is_object()) return ctx.Fail("expected an object (" + info->name + "), found " + JsonTypeName(j));
    // Goes through the keys in the JSON, not the fields of the struct, so fields that are not
    // mentioned keep their current values and unknown keys are caught. Fields read before a
    // failure stay written.
    for (auto& [k, v] : j.items()) {
        const FieldInfo* f = info->FindField(k);
        // Opened before the lookup result is tested, so the error for an unknown field points at
        // its key.
        LoadContext::Scope s(ctx, k);
        if (!f) return ctx.Fail("unknown field \"" + k + "\" of " + info->name);
        if (!f->read(obj, v, ctx)) return false;
    }
    return true;
}

}  // namespace reflect_detail

bool FieldCodec<Color>::Read(Color& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        if (Color::FromHex(j.get<std::string>(), v)) return true;
        return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + j.get<std::string>() + "\"");
    }
    // Alpha starts at 1 and is overwritten only when a fourth number is given: [1, 0, 0] gives an
    // opaque red, [1, 0, 0, 0.5] a half-transparent one.
    float f[4] = {0, 0, 0, 1};
    if (!reflect_detail::ReadFloats(j, f, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a]")) return false;
    v = Color(f[0], f[1], f[2], f[3]);
    return true;
}
