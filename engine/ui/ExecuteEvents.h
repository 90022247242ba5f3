#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

// Sending interface events to the components of an object.
namespace ExecuteEvents {

template <class H> bool Accepts(const Component* c) {
    if (!dynamic_cast<const H*>(c)) return false;
    auto b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

template <class H> bool CanHandle(const SceneObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return false;
    for (auto& c : obj->components())
        if (Accepts<H>(c.get())) return true;
    return false;
}

// Calls f on every handler of H on `obj` (not its parents). True when there was one.
template <class H, class F> bool Execute(SceneObject* obj, F&& f) {
    if (!obj || !obj->activeInHierarchy()) return false;
    std::vector<H*> hs;
    for (auto& c : obj->components())
        if (Accepts<H>(c.get())) hs.push_back(dynamic_cast<H*>(c.get()));
    for (H* h : hs) f(*h);
    return !hs.empty();
}

// The object itself or its nearest parent that has a handler of H.
template <class H> SceneObject* GetEventHandler(SceneObject* obj) {
    for (SceneObject* o = obj; o; o = o->parentObject())
        if (CanHandle<H>(o)) return o;
    return nullptr;
}

// Sends to the nearest object (itself or up its parents) with a handler; returns that object.
template <class H, class F> SceneObject* ExecuteHierarchy(SceneObject* obj, F&& f) {
    SceneObject* target = GetEventHandler<H>(obj);
    if (target) Execute<H>(target, f);
    return target;
}

}  // namespace ExecuteEvents
