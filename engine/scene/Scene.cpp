/*
 * Owns the root objects of one tree, takes them in and gives them back, and searches them by path.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

Scene::Scene(std::string name, int buildIndex, bool live) : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}

Scene::~Scene() = default;

SceneObject* Scene::AddRoot(std::unique_ptr<SceneObject> obj) {
    SceneObject* raw = obj.get();
    // Cleared first, because SetSceneRecursive reads the parent to pass on its interface mark.
    raw->parent_ = nullptr;
    raw->SetSceneRecursive(this);
    roots_.push_back(std::move(obj));
    return raw;
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
    // An object that is not a root here yields null and stays where it is.
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    obj->NoteChange();
    return out;
}

SceneObject* Scene::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r.get();
        // Names may repeat, so a root without the rest of the path gives way to the next one of
        // that name.
        if (auto f = r->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    // Passing true counts inactive objects as well.
    for (auto& r : roots_) r->Visit(true, [&](const SceneObject&) { ++n; return true; });
    return n;
}
