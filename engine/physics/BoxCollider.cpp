/*
 * Reflects the box's fields and passes them on, unscaled, as the shape the shared collider code
 * works from.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/data/Reflect.h"

NG_TYPE(BoxCollider, Collider) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}
