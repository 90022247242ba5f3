/*
 * Turns the static calls into calls on the one PhysicsWorld. Rays and sphere casts pass straight
 * through, while overlap and check calls first build a Bullet shape on the stack and hand it over
 * with a pose. Sizes are kept just above zero on the way, so a zero radius or a flat box still
 * makes a usable shape.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

void Physics::AddToWorld() { World::Get().AddSystem(&PhysicsWorld::Get()); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit hit;
    return PhysicsWorld::Get().QueryRay(origin, direction, maxDistance, layerMask, q, nullptr, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    // Cleared first, so a miss does not leave the caller's previous hit in place.
    hit = RaycastHit{};
    return PhysicsWorld::Get().QueryRay(origin, direction, maxDistance, layerMask, q, nullptr, &hit);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask, QueryTriggerInteraction q) {
    Vector3 d = end - start;
    // The direction is not normalized and the range is its length: from (0, 0, 0) to (3, 0, 4)
    // gives direction (3, 0, 4) and range 5.
    return Raycast(start, d, hit, d.magnitude(), layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    std::vector<RaycastHit> all;
    // The list takes the place of the single hit, which is passed as null.
    PhysicsWorld::Get().QueryRay(origin, direction, maxDistance, layerMask, q, &all, nullptr);
    return all;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction q) {
    hit = RaycastHit{};
    return PhysicsWorld::Get().QuerySphereCast(origin, radius, direction, maxDistance, layerMask, q, hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    // A zero or negative radius becomes 0.0001, which in effect tests a point.
    btSphereShape s(std::max(radius, 1e-4f));
    return PhysicsWorld::Get().QueryOverlap(s, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, q, false);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                           int layerMask, QueryTriggerInteraction q) {
    Vector3 h(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
              std::max(std::fabs(halfExtents.z), 1e-4f));
    btBoxShape s(ToBt(h));
    // The margin is a fifth of the thinnest half extent, at most 0.04, so that a thin box is not
    // all margin: 0.1 gives 0.02, 0.5 gives 0.04.
    s.setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
    return PhysicsWorld::Get().QueryOverlap(s, ToBt(center, orientation), layerMask, q, false);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    btSphereShape s(std::max(radius, 1e-4f));
    return !PhysicsWorld::Get().QueryOverlap(s, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, q, true).empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, int layerMask,
                       QueryTriggerInteraction q) {
    Vector3 h(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
              std::max(std::fabs(halfExtents.z), 1e-4f));
    btBoxShape s(ToBt(h));
    s.setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
    return !PhysicsWorld::Get().QueryOverlap(s, ToBt(center, orientation), layerMask, q, true).empty();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The world is told which layers do collide, so the flag is turned round here, and again in
    // the getter.
    PhysicsWorld::Get().SetLayersCollide(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return !PhysicsWorld::Get().LayersCollide(layer1, layer2); }

const void* Physics::CollisionShapeOf(const Collider& c) { return PhysicsWorld::Get().ShapeOf(c); }

int Physics::CollisionShapeCount() { return PhysicsWorld::Get().ShapeCount(); }

void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

void Physics::Simulate(float step) {
    // Zero, negative and NaN steps do nothing.
    if (step > 0) PhysicsWorld::Get().Step(step);
}
