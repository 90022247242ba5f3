#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

struct BodyProxy;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Per-axis locks in world space; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) & int(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) { return RigidbodyConstraints(~int(a) & 126); }
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) { return (int(set) & int(flag)) == int(flag); }

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// A simulated body. Its colliders are those on its object and on descendants that have no body
// of their own. The fields take effect at the next physics step; forces and impulses are applied
// at the next step too.
class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;           // linear: velocity loses drag × dt of itself each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;    // moved only by its transform and MovePosition/MoveRotation
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;  // radians per second
    float sleepThreshold = 0.005f;    // kinetic energy per unit mass below which it may sleep

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);

    // The pose of the body in the simulation (the transform may show an interpolated one).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;

    // Kinematic: moves there during the next step, pushing what is in the way.
    // Otherwise: placed there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` towards the centre of mass, scaled down linearly with
    // distance up to `explosionRadius`; a radius of 0 pushes with the full force at any distance.
    // `upwardsModifier` lowers the point the push comes from, which lifts the body.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    BodyProxy* proxy_ = nullptr;
    // Read every step for every body: kept beside the public fields, in the same cache line.
    bool pending_ = false;  // any of the buffered requests below asked for since the last step
    bool velocitySet_ = false, angularVelocitySet_ = false;

    // Buffered until the next step.
    Vector3 force_, torque_, impulse_, angularImpulse_, angularAcceleration_, angularVelocityChange_;
    bool hasMove_ = false, hasTurn_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    Vector3 velocity_, angularVelocity_;  // used until the body exists in the simulation
    int sleepRequest_ = 0;                // 1 sleep, 2 wake
};
