#pragma once
#include "engine/scene/Object.h"

class SceneObject;
class Transform;
struct TypeInfo;

// Something attached to one scene object. Subclasses register their type (Reflect.h) so that
// content can place them and Instantiate can copy them.
class Component : public Object {
public:
    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // The registered type of the most derived class; null for an unregistered one.
    const TypeInfo* typeInfo() const;
    // Whether it makes its object and everything below it part of an interface, whose
    // caches follow SceneObject::interfaceChanges (canvases, layout items).
    virtual bool holdsInterface() const { return false; }

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
};
