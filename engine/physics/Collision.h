#pragma once
#include <vector>

#include "engine/core/Math.h"

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // points from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a behaviour learns when its collider starts touching another. Valid during the call.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's body, if any
    SceneObject* gameObject = nullptr;   // the other body's object, else the other collider's
    std::vector<ContactPoint> contacts;
    // The velocity of this side's body as it hit, before the contact changed it (zero for a
    // collider without a body). Read this, not the body's velocity, to know how hard it hit.
    Vector3 impactVelocity;
    // This side's velocity minus the other side's, both as they hit.
    Vector3 relativeVelocity;
    // The total impulse the contact applied in the step it began.
    Vector3 impulse;

    Transform* transform() const;
    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[size_t(i)]; }
};
