#pragma once
#include "engine/physics/Collider.h"

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) | int(b)); }
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) { return (int(set) & int(flag)) != 0; }

// An upright capsule moved only by Move: it slides along what it meets, climbs steps up to
// `stepOffset` and walks up slopes up to `slopeLimit`. It keeps `skinWidth` away from surfaces.
// While disabled it is not moved and may be placed by setting its transform.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end
    Vector3 center;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Moves by `motion` (world units, not per second) and reports where it touched.
    CollisionFlags Move(const Vector3& motion);

    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // The last move's displacement per second.
    Vector3 velocity() const { return velocity_; }

    ColliderShape Describe() const override;

private:
    bool grounded_ = false;
    bool standing_ = false;  // on ground one can stand on, from which steps are climbed
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
};
