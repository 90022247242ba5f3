/*
 * Exposes center and radius to reflection by name, and copies them as they stand into the
 * ColliderShape that Describe returns.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/data/Reflect.h"

NG_TYPE(SphereCollider, Collider) {
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}
