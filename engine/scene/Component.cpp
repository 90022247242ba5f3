/*
 * Looks up a component's object through owner_, which is null until SceneObject::Attach sets it,
 * so not within constructors.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::name() const { return owner_->name; }

const TypeInfo* Component::typeInfo() const { return TypeRegistry::Get().Find(std::type_index(typeid(*this))); }
