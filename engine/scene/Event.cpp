/*
 * Runs calls that content has bound by name: it finds the target's scene object, then the first
 * component of the wanted type, then the method, and converts the argument before calling.
 * Event::Invoke hands down its single argument as dynamicArg, which serves only calls bound
 * without their own. A target that is gone ends the call silently, while an unknown type or
 * method, or an argument that Fit refuses, is logged.
 */
#include "engine/scene/Event.h"

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace {
// Converts an argument to the kind a method takes; false when it cannot.
bool Fit(const MethodInfo& m, const MethodArg& in, MethodArg& out) {
    switch (m.arg) {
        // A method without a parameter accepts whatever is given, so an event's own argument is
        // simply dropped.
        case ArgKind::None: out = std::monostate{}; return true;
        case ArgKind::Bool:
            if (auto b = std::get_if<bool>(&in)) { out = *b; return true; }
            if (auto i = std::get_if<int>(&in)) { out = *i != 0; return true; }
            return false;
        case ArgKind::Int:
            if (auto i = std::get_if<int>(&in)) { out = *i; return true; }
            // The cast cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
            if (auto f = std::get_if<float>(&in)) { out = int(*f); return true; }
            if (auto b = std::get_if<bool>(&in)) { out = int(*b); return true; }
            return false;
        case ArgKind::Float:
            if (auto f = std::get_if<float>(&in)) { out = *f; return true; }
            if (auto i = std::get_if<int>(&in)) { out = float(*i); return true; }
            return false;
        case ArgKind::String:
            if (auto s = std::get_if<std::string>(&in)) { out = *s; return true; }
            return false;
        case ArgKind::Object:
            // adaptObject is applied only to a non-null pointer; null goes through unchanged.
            if (auto o = std::get_if<Object*>(&in)) { out = (*o && m.adaptObject) ? m.adaptObject(*o) : *o; return true; }
            if (std::holds_alternative<std::monostate>(in)) { out = static_cast<Object*>(nullptr); return true; }
            return false;
    }
    return false;
}
}  // namespace

void PersistentCall::Call(const MethodArg* dynamicArg) const {
    Object* t = target.get();
    if (!t) return;
    // The target may be the object itself or a component on it. A component only tells which
    // object to search: the call goes to the first one of the named type, which may be another.
    auto* obj = dynamic_cast<SceneObject*>(t);
    if (!obj) {
        if (auto c = dynamic_cast<Component*>(t)) obj = &c->gameObject();
    }
    if (!obj) return;
    if (component.empty() || component == "GameObject") {
        if (method == "SetActive") {
            const MethodArg& a = hasArg ? arg : (dynamicArg ? *dynamicArg : arg);
            if (auto b = std::get_if<bool>(&a)) obj->SetActive(*b);
            else if (auto i = std::get_if<int>(&a)) obj->SetActive(*i != 0);
        } else {
            Debug::LogError("Event call: a scene object has no method " + method);
        }
        return;
    }
    const TypeInfo* want = TypeRegistry::Get().Find(component);
    if (!want) {
        Debug::LogError("Event call: unknown component type " + component);
        return;
    }
    for (auto& c : obj->components()) {
        const TypeInfo* ti = c->typeInfo();
        if (!ti || !ti->IsA(want)) continue;
        // The enabled switch is handled before the method lookup, so it works without being
        // registered as a method.
        if (method == "SetEnabled" || method == "set_enabled") {
            if (auto b = dynamic_cast<Behaviour*>(c.get())) {
                const MethodArg& a = hasArg ? arg : (dynamicArg ? *dynamicArg : arg);
                if (auto v = std::get_if<bool>(&a)) b->SetEnabled(*v);
            }
            return;
        }
        const MethodInfo* m = ti->FindMethod(method);
        if (!m) {
            Debug::LogError("Event call: " + ti->name + " has no method " + method);
            return;
        }
        MethodArg fitted;
        const MethodArg& given = hasArg ? arg : (dynamicArg ? *dynamicArg : arg);
        if (!Fit(*m, given, fitted)) {
            Debug::LogError("Event call: wrong argument for " + ti->name + "." + method);
            return;
        }
        m->call(c.get(), fitted);
        return;
    }
}
