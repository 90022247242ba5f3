#pragma once
// Private to engine/physics: the Bullet world behind the components. Nothing outside this folder
// includes it.
//
// A step, in order (PhysicsWorld::Step):
//  1. structure: new, removed, re-attached and reshaped colliders and bodies are built
//     (FlushStructure, in PhysicsBodies.cpp);
//  2. scene to Bullet: whatever code moved since the last step is placed there (SyncFromScene,
//     PhysicsSync.cpp), then the structure that this changed is built again;
//  3. bodies' settings and the forces, impulses and moves asked for (ApplyBodyParams,
//     ApplyPending, PhysicsBodies.cpp), parents before children;
//  4. Bullet simulates one fixed step;
//  5. Bullet to scene: simulated poses are written to the transforms and triggers riding on
//     bodies follow (WriteBack, PlaceAttachedTriggers, PhysicsSync.cpp);
//  6. contacts: trigger overlaps and new collisions are found and their events delivered
//     (FindTriggerPairs, FindCollisions, Deliver, PhysicsContacts.cpp).
// Between steps, AnimationStep shows interpolated poses and PhysicsQueries.cpp answers queries.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeCache.h"
#include "engine/scene/World.h"

struct BodyProxy;

// What a Bullet collision object stands for; stored in its user index (its layer is in the second).
enum ProxyKind : int { kStatic = 0, kBody = 1, kKinematic = 2, kTrigger = 3, kController = 4 };

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(float(q.x()), float(q.y()), float(q.z()), float(q.w())); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

inline uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
constexpr uint64_t kSeed = 1469598103934665603ULL;

// Identity of the chain from `t` to the root, and of its poses (every local change bumps a version).
inline void ChainHash(const Transform* t, uint64_t& ids, uint64_t& pose) {
    ids = pose = kSeed;
    for (; t; t = t->parent()) {
        ids = Mix(ids, uint64_t(reinterpret_cast<uintptr_t>(t)));
        pose = Mix(Mix(pose, uint64_t(reinterpret_cast<uintptr_t>(t))), t->version());
    }
}

// One collider as the simulation knows it. Every step looks at the first fields of every proxy
// (is its shape as built?), so they come first and fill as few cache lines as they can.
struct ColliderProxy {
    Collider* collider = nullptr;
    BodyProxy* body = nullptr;   // the body it belongs to, or null when it stands on its own
    ColliderShape builtShape;
    bool controller = false;
    bool builtTrigger = false, builtHull = false, built = false;
    bool shapeDirty = true;
    // The broad phase holds the box Bullet would work out for the object now (NgDynamicsWorld).
    bool aabbKept = false;
    int slot = -1;
    uint64_t serial = 0;         // registration order: the stable order of query results
    uint64_t chainIds = 0, chainPose = 0, relPose = 0;
    Vector3 builtScale = Vector3::one;

    // Scaled to the object, centred on the leaf frame; shared with every collider that would
    // build the same (ShapeCache), so its user pointer is not this collider's.
    std::shared_ptr<btCollisionShape> shape;
    btTransform leafOffset = btTransform::getIdentity();  // leaf frame in the collider object's frame
    btTransform inBody = btTransform::getIdentity();      // leaf frame in its body's frame
    float volume = 0;

    // Own collision object: static colliders, triggers and controllers.
    std::unique_ptr<btCollisionObject> object;
};

// Drives a kinematic body from the pose we want it at.
struct KinematicMotion : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

// One rigid body as the simulation knows it. Every step visits every body, asleep or not: the
// fields it reads and writes each step come first, together in the first two cache lines.
struct BodyProxy {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> triggers;
    bool builtKinematic = false;
    bool moved = false;        // MovePosition/MoveRotation drove it this step
    bool asleepAtStep = false; // asleep as Bullet's step began: Bullet leaves it and its contacts alone
    // prevPose is a copy of currPose that nothing has changed since: a body at rest need not copy it again.
    bool posesSame = false;
    // The broad phase holds the box Bullet would work out for the body now (NgDynamicsWorld).
    bool aabbKept = false;
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1, appliedSleep = -1, appliedSleepMass = -1;
    int appliedConstraints = -1, appliedMode = -1;
    bool appliedUseGravity = false;
    btVector3 appliedGravity{0, 0, 0};
    Vector3 preVelocity;       // as it entered the contact solver this step
    Vector3 startVelocity;     // as the step began

    uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    KinematicMotion motion;
    std::vector<ColliderProxy*> solids;
    btTransform comOffset = btTransform::getIdentity();  // body frame in the transform's frame
    uint64_t chainIds = 0, chainPose = 0;
    int depth = 0;
    bool needsRebuild = true;
    float appliedMinExtent = -1;
    // Motion kept while the body is out of the world between a removal and its rebuild.
    btVector3 savedLinear{0, 0, 0}, savedAngular{0, 0, 0};
    bool saved = false, savedDynamic = false, savedAsleep = false;
    btTransform prevPose = btTransform::getIdentity(), currPose = btTransform::getIdentity();
};

struct SweepHit {
    float fraction = 1;
    Vector3 normal;
    Vector3 point;
    ColliderProxy* proxy = nullptr;
};

class PhysicsWorld : public EngineSystem {
public:
    static PhysicsWorld& Get() {
        // Never destroyed: components may still unregister while the program exits.
        static PhysicsWorld* w = new PhysicsWorld();
        return *w;
    }

    void Register(Collider& c);
    void Unregister(Collider& c, bool notify);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);

    void FixedStep(float dt) override;
    void AnimationStep() override;
    void Step(float dt);

    // Structure (new, removed, re-attached, reshaped colliders and bodies) up to date.
    void FlushStructure();
    // Structure and poses of everything code moved since the last step.
    void SyncTransforms();

    bool LayersCollide(int a, int b) const { return (collides_[a & 31] >> (b & 31)) & 1u; }
    void SetLayersCollide(int a, int b, bool collide);
    // A layer rule or an object's layer changed since the last step's contacts were found.
    bool layersChanged() const { return layersChanged_; }

    // Queries.
    bool QueryRay(const Vector3& origin, const Vector3& dir, float maxDistance, int mask, QueryTriggerInteraction q,
                  std::vector<RaycastHit>* all, RaycastHit* nearest);
    bool QuerySphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, int mask,
                         QueryTriggerInteraction q, RaycastHit& hit);
    std::vector<Collider*> QueryOverlap(btConvexShape& shape, const btTransform& pose, int mask, QueryTriggerInteraction q,
                                        bool firstOnly);

    // Controller support: sweeps and contacts of an upright capsule against solid colliders that
    // collide with `layer`, leaving out `self`.
    bool SweepCapsule(const ColliderProxy* self, int layer, float radius, float halfHeight, const Vector3& from,
                      const Vector3& to, SweepHit& hit);
    // The deepest penetration of the capsule at `pos`; false when it is free.
    bool CapsulePenetration(const ColliderProxy* self, int layer, float radius, float halfHeight, const Vector3& pos,
                            Vector3& pushOut);
    void PlaceController(CharacterController& cc);
    // The normal of the first solid below `from` within `length`, for a controller on `layer`.
    bool ProbeDown(const ColliderProxy* self, int layer, const Vector3& from, float length, Vector3& normal, Vector3& point);

    // Geometry of a collider as it would be built now (also for colliders not in the world).
    static void LeafFrame(const Collider& c, const ColliderShape& s, const Vector3& scale, Vector3& offset, Quaternion& rot);

    static bool IsHull(const Collider& c, const ColliderShape& s);
    const void* ShapeOf(const Collider& c) const { return c.proxy_ ? c.proxy_->shape.get() : nullptr; }
    int ShapeCount() const { return shapes_.live(); }
    Vector3 PointVelocity(const BodyProxy& bp, bool alreadyInside) const;

private:
    PhysicsWorld();
    void CreateWorld();
    void ResetIfEmpty();
    void DestroyWorld();

    int FindBodyFor(ColliderProxy& cp);
    BodyProxy* BodyFor(const Collider& c) const;
    void Attach(ColliderProxy& cp, BodyProxy* bp);
    void BuildLeaf(ColliderProxy& cp);
    void BuildOwnObject(ColliderProxy& cp);
    void RemoveOwnObject(ColliderProxy& cp);
    void RebuildBody(BodyProxy& bp);
    void RemoveBody(BodyProxy& bp);
    void ApplyBodyParams(BodyProxy& bp, float dt);
    void ApplyPending(BodyProxy& bp, float dt);
    // Without `walk`, only the colliders' shapes and the bodies' kinds are looked at.
    void SyncFromScene(bool walk);
    void SortWriteOrder();
    void RefreshLayers();
    void PlaceOwnObject(ColliderProxy& cp);
    void WakeAround(const btCollisionObject& obj);
    void WriteBack();
    void PlaceAttachedTriggers();
    void FindTriggerPairs();
    void FindCollisions();
    void Deliver();
    btTransform ColliderWorldPose(const ColliderProxy& cp) const;
    btTransform LeafWorld(const ColliderProxy& cp) const;
    bool PassesFilter(const ColliderProxy& cp, int mask, QueryTriggerInteraction q) const;
    ColliderProxy* LeafOf(const btCollisionObjectWrapper* w) const;
    ColliderProxy* FirstCollider(const btCollisionObject* o) const;

    friend struct ContactHooks;

    // Bullet.
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btConvexPenetrationDepthSolver> penetration_;
    std::unique_ptr<btConvexConvexAlgorithm::CreateFunc> multipoint_;

    ShapeCache shapes_;  // before the proxies that hold its shapes
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;  // registration order
    std::vector<ColliderProxy*> slots_;
    std::vector<int> freeSlots_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    uint64_t nextSerial_ = 1;
    bool structureDirty_ = false;
    bool bodyOrderDirty_ = true;
    std::vector<BodyProxy*> writeOrder_;
    uint32_t collides_[32];
    bool layersChanged_ = true;
    uint64_t refreshedLayers_ = ~0ULL;  // SceneObject::layerChanges() as of the last RefreshLayers
    // Bullet's objects were added, removed or rebuilt since the last step's contacts were found:
    // its manifolds may have come or gone.
    bool objectsChanged_ = true;
    // Scene synchronisation: the transform changes seen by the last one, and whether proxies were
    // made or rebuilt since, so that their chains must be walked again.
    uint64_t syncedChanges_ = 0;
    bool walkNeeded_ = true;
    Vector3 gravity_{0, -9.81f, 0};

    struct Pair {
        uint64_t a, b;  // serials, a < b
        Ref<Collider> ca, cb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    std::vector<Pair> triggerPairs_;   // overlapping after the last step, sorted

    struct Touch {
        uint64_t a, b;  // serials of the two sides' owners (body or collider), a < b
        bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Touch& o) const { return a == o.a && b == o.b; }
    };
    std::vector<Touch> touching_;      // sorted

    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct Event {
        EventKind kind;
        Ref<Collider> self, other;
        std::shared_ptr<Collision> collision;
    };
    std::vector<Event> events_;
    void Send(const Event& e);
    bool delivering_ = false;
};
