/*
 * Keeps the tree of scene objects consistent: ownership of children and components, the active
 * state passed down from parents, and the counters that caches compare. Changes are reported to
 * the World, whose callbacks may alter the same objects in turn.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

// The transform is attached before anything else, so it is the first component.
SceneObject::SceneObject(std::string n) : name(std::move(n)) { transform_ = AddComponent<Transform>(); }

SceneObject::~SceneObject() {
    NoteChange();
    // Children go first so that nothing below outlives the object it hangs from.
    children_.clear();
    components_.clear();
}

void SceneObject::SetLayer(int layer) {
    // Layers stay within 0 to 31: -1 becomes 0 and 40 becomes 31.
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    ++layerChanges_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to ask, so a live scene stands in for an active one.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
    RefreshActive(parentActive);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && scene_ && scene_->live() && !destroyRequested();
    // Children depend on this state alone from above, so when it has not changed the whole subtree
    // can be skipped.
    if (now == activeInHierarchy_) return;
    // Stored before the world is told, so callbacks read the new state.
    activeInHierarchy_ = now;
    NoteChange();
    if (now) World::Get().OnActivated(*this);
    else World::Get().OnDeactivated(*this);
    // Callbacks may have changed our state again; children follow what it is now.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void SceneObject::SetSceneRecursive(Scene* s) {
    // Every way of placing an object passes here, parents before children.
    if (!inInterface_ && parent_ && parent_->inInterface_) inInterface_ = true;
    for (size_t i = 0; i < components_.size() && !inInterface_; ++i) inInterface_ = components_[i]->holdsInterface();
    // Counted after the interface mark is settled, so that interfaceChanges moves for an object
    // just joining one.
    NoteChange();
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before the world hears of the component, since gameObject()
    // dereferences it.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (raw->holdsInterface()) MarkInterface();
    NoteChange();
    World::Get().OnComponentAttached(*raw);
    return raw;
}

void SceneObject::MarkInterface() {
    inInterface_ = true;
    for (auto& c : children_) c->MarkInterface();
}

SceneObject* SceneObject::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->name != head) continue;
        if (slash == std::string::npos) return c.get();
        // A child lacking the rest of the path does not end the search; a later sibling of the
        // same name may have it.
        if (auto f = c->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}
