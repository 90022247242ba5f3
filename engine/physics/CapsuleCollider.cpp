/*
 * Reflects the capsule's fields and copies them unscaled into a shape. A height below twice the
 * radius passes through unchanged, so whoever reads the shape must clamp it.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/data/Reflect.h"

NG_TYPE(CapsuleCollider, Collider) {
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}
