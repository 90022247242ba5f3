#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

class Scene;

// A node of the scene graph: a name, a layer, an active flag, a transform and components.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Counts every SetLayer on any object: a system that copies layers can tell that none changed.
    static uint64_t layerChanges() { return layerChanges_; }
    // Counts every change of which objects and components there are, where they hang, and
    // whether they are active or enabled, made at or under an object that holds an interface
    // component (Component::holdsInterface) or in the scenes themselves: caches of the
    // interface are current while it stays.
    static uint64_t interfaceChanges() { return interfaceChanges_; }
    // The same changes made anywhere.
    static uint64_t hierarchyChanges() { return hierarchyChanges_; }
    static void NoteInterfaceChange() {
        ++interfaceChanges_;
        ++hierarchyChanges_;
    }
    // Counts a change of this object, for the interface's caches too if it is part of an
    // interface. Once part of one it stays so, wherever it goes: a change that takes it out
    // still counts.
    void NoteChange() const {
        ++hierarchyChanges_;
        if (inInterface_) ++interfaceChanges_;
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Attaches a component made elsewhere (the content loader, Instantiate).
    Component* Attach(std::unique_ptr<Component> c);

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first in hierarchy order, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Visit(includeInactive, [&](const SceneObject& o) {
            for (auto& c : o.components_)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (auto t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* parentObject() const { return parent_; }

    // Calls f on this object and its descendants in hierarchy order while f returns true.
    template <class F> bool Visit(bool includeInactive, F&& f) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!f(*this)) return false;
        for (auto& c : children_)
            if (!c->Visit(includeInactive, f)) return false;
        return true;
    }

    // Finds a descendant by a path of names separated by '/'.
    SceneObject* Find(const std::string& path) const;
    std::string Path() const;

private:
    friend class Transform;
    friend class Scene;
    friend class World;
    friend class SceneBuilder;

    void SetSceneRecursive(Scene* s);
    void RefreshActive(bool parentActive);

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
    static inline uint64_t interfaceChanges_ = 0;
    static inline uint64_t hierarchyChanges_ = 0;
    bool inInterface_ = false;
    void MarkInterface();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once it sits active in a live scene hierarchy
};

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
