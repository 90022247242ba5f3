#pragma once
#include "engine/core/Math.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;  // null for an empty hit

    Rigidbody* rigidbody() const;
    // The body's transform if the collider has one, else the collider's.
    Transform* transform() const;
};
