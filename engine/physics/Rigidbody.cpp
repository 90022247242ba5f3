/*
 * Connects a body component to its proxy in the physics world and buffers what code asks of it.
 * Forces, moves and sleep requests are only stored, with pending_ raised, until a physics step
 * takes them up; velocities are also written straight to a live dynamic Bullet body. The getters
 * read the live body when there is one and otherwise fall back to stored values or the transform,
 * so they answer before the body is built too.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/data/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

// ForceMode has no explicit values in the header, so reordering it there would put these numbers
// out of step.
NG_ENUM(ForceMode, {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}});
NG_ENUM(RigidbodyConstraints, {{"None", 0},
                               {"FreezePositionX", 2},
                               {"FreezePositionY", 4},
                               {"FreezePositionZ", 8},
                               {"FreezeRotationX", 16},
                               {"FreezeRotationY", 32},
                               {"FreezeRotationZ", 64},
                               {"FreezePosition", 14},
                               {"FreezeRotation", 112},
                               {"FreezeAll", 126}});
NG_ENUM(RigidbodyInterpolation, {{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}});
NG_ENUM(CollisionDetectionMode, {{"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2}, {"ContinuousSpeculative", 3}});

NG_TYPE(Rigidbody, Behaviour) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("interpolation", &Rigidbody::interpolation);
    t.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    t.Field("constraints", &Rigidbody::constraints);
    t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.Field("sleepThreshold", &Rigidbody::sleepThreshold);
}

// Covers destruction while still registered, since the proxy holds a raw pointer to this
// component; after OnDisable proxy_ is null and the call returns at once.
Rigidbody::~Rigidbody() { PhysicsWorld::Get().Unregister(*this); }

void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Rigidbody::OnDisable() { PhysicsWorld::Get().Unregister(*this); }

namespace {
// Null both without a proxy and while the proxy's body is not built, so callers need one test for
// the two cases.
btRigidBody* Live(BodyProxy* p) { return p ? p->body.get() : nullptr; }
}  // namespace

Vector3 Rigidbody::velocity() const {
    if (velocitySet_) return velocity_;
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getLinearVelocity());
    // Between a removal and its rebuild the motion survives only in the proxy.
    if (proxy_ && proxy_->saved) return FromBt(proxy_->savedLinear);
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    velocitySet_ = true;
    if (btRigidBody* b = Live(proxy_); b && !proxy_->builtKinematic) {
        // The linear factor scales each axis, so an axis with factor 0 gets no speed.
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        // Setting zero must not wake a sleeping body.
        if (v.sqrMagnitude() > 0) b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (angularVelocitySet_) return angularVelocity_;
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getAngularVelocity());
    if (proxy_ && proxy_->saved) return FromBt(proxy_->savedAngular);
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    angularVelocitySet_ = true;
    if (btRigidBody* b = Live(proxy_); b && !proxy_->builtKinematic) {
        b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
        if (w.sqrMagnitude() > 0) b->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    // Bullet's pose is the transform's pose times comOffset, so the inverse leads back: unrotated,
    // with an offset of (0, 1, 0), a body at height 3 gives 2.
    if (btRigidBody* b = Live(proxy_)) return FromBt((b->getWorldTransform() * proxy_->comOffset.inverse()).getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getWorldTransform().getRotation());
    return transform().rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getWorldTransform().getOrigin());
    return transform().position();
}

void Rigidbody::MovePosition(const Vector3& p) {
    // A second call before the step replaces the first, whereas forces add up.
    movePosition_ = p;
    hasMove_ = true;
    pending_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation_ = q;
    hasTurn_ = true;
    pending_ = true;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    pending_ = true;
    switch (mode) {
    case ForceMode::Force: force_ += f; break;
    // Mass is read at the call: with mass 2, an acceleration of 3 adds a force of 6, and changing
    // mass before the step does not rescale it.
    case ForceMode::Acceleration: force_ += f * mass; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::VelocityChange: impulse_ += f * mass; break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    AddForce(f, mode);
    Vector3 arm = p - worldCenterOfMass();
    // The arm needs a real force, so the mass modes are converted as in AddForce: mass 2, arm (1,
    // 0, 0) and acceleration (0, 3, 0) give torque (0, 0, 6).
    Vector3 t = Vector3::Cross(arm, mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? f * mass : f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) torque_ += t;
    else angularImpulse_ += t;
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    pending_ = true;
    switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    // Converting this to a torque takes the inertia, which the component does not hold, so the
    // angular mass-free modes keep buffers of their own.
    case ForceMode::Acceleration: angularAcceleration_ += t; break;
    case ForceMode::Impulse: angularImpulse_ += t; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    Vector3 com = worldCenterOfMass();
    Vector3 away = com - explosionPosition;
    float distance = away.magnitude();
    float scale = 1.0f;
    if (explosionRadius > 0) {
        if (distance > explosionRadius) return;
        // Measured from the true centre, not the lowered point: at distance 4 of radius 10, 0.6 of
        // the force remains.
        scale = 1.0f - distance / explosionRadius;
    }
    // The push comes from a point lowered by the upward modifier, which tilts it upwards.
    Vector3 dir = com - (explosionPosition - Vector3(0, upwardsModifier, 0));
    // With the push point on the centre of mass there is no direction to normalize, so it goes
    // straight up.
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up;
    AddForce(dir * (explosionForce * scale), mode);
}

void Rigidbody::Sleep() {
    // Sleep and WakeUp share this field, so the later call wins.
    sleepRequest_ = 1;
    pending_ = true;
}

void Rigidbody::WakeUp() {
    sleepRequest_ = 2;
    pending_ = true;
}

bool Rigidbody::IsSleeping() const {
    // A buffered request answers first, so the result already reflects it before the step.
    if (sleepRequest_ == 1) return true;
    if (sleepRequest_ == 2) return false;
    if (btRigidBody* b = Live(proxy_)) return !proxy_->builtKinematic && !b->isActive();
    return false;
}
