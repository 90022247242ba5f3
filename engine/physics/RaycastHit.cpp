/*
 * Resolves a hit to its body and transform through the collider; an empty hit gives null from
 * both, so callers must check.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* rb = rigidbody()) return &rb->transform();
    return &collider->transform();
}
