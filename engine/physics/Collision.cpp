/*
 * Finds the other side's transform through gameObject, null when that is unset.
 */
#include "engine/physics/Collision.h"

#include "engine/scene/SceneObject.h"

Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }
