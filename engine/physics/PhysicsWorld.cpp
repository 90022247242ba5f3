#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/SceneObject.h"

namespace {

constexpr int kContactMarker = -7;     // m_index0/1 of manifold points whose part ids hold our slots
constexpr float kTouchDistance = 0.001f;
constexpr float kFriction = 0.6f;

uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
constexpr uint64_t kSeed = 1469598103934665603ULL;

// Identity of the chain from `t` to the root, and of its poses (every local change bumps a version).
void ChainHash(const Transform* t, uint64_t& ids, uint64_t& pose) {
    ids = pose = kSeed;
    for (; t; t = t->parent()) {
        ids = Mix(ids, uint64_t(reinterpret_cast<uintptr_t>(t)));
        pose = Mix(Mix(pose, uint64_t(reinterpret_cast<uintptr_t>(t))), t->version());
    }
}

Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

int LayerOf(const btCollisionObject* o) {
    if (!o) return 0;
    if (o->getUserIndex() == kBody || o->getUserIndex() == kKinematic)
        return static_cast<BodyProxy*>(o->getUserPointer())->rb->gameObject().layer();
    return static_cast<ColliderProxy*>(o->getUserPointer())->collider->gameObject().layer();
}

bool IsBeingDestroyed(const SceneObject& o) {
    for (const SceneObject* s = &o; s; s = s->parentObject())
        if (s->destroyRequested()) return true;
    return false;
}

// Pairs need a simulated body on one side, no trigger, and layers that collide.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        int ka = a->getUserIndex(), kb = b->getUserIndex();
        if (ka == kTrigger || kb == kTrigger) return false;
        if (ka != kBody && kb != kBody) return false;
        return PhysicsWorld::Get().LayersCollide(LayerOf(a), LayerOf(b));
    }
};

// Layers can change at any time: pairs made earlier are checked again before each narrow phase.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!PhysicsWorld::Get().LayersCollide(LayerOf(a), LayerOf(b))) {
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Bodies share an island (and so fall asleep together) only while they touch, not merely because
// their boxes in the broad phase overlap: items lying a hand apart sleep each on its own.
class ContactIslands : public btSimulationIslandManager {
public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        int index = 0;
        auto& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            o->setIslandTag(o->isStaticOrKinematicObject() ? -1 : index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->mergesSimulationIslands() && b->mergesSimulationIslands()) getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
    }
};

// Records, for every body, the velocity it brings into the contact solver: what it hit with.
class NgDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    NgDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c) {
        // Same allocation as the base class's, which frees it.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(ContactIslands), 16)) ContactIslands();
    }
    btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() { return m_predictiveManifolds; }

protected:
    void predictUnconstraintMotion(btScalar dt) override {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(dt);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->getUserIndex() != kBody) continue;
            auto* bp = static_cast<BodyProxy*>(b->getUserPointer());
            bp->startVelocity = FromBt(b->getLinearVelocity());
            bp->preVelocity = FromBt(b->getLinearVelocity() + b->getTotalForce() * b->getInvMass() * dt);
        }
    }
};

}  // namespace

// Tags each new contact point with the colliders on its two sides (compound children included).
struct ContactHooks {
    static bool Added(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                      int, int) {
        auto& pw = PhysicsWorld::Get();
        ColliderProxy* a = pw.LeafOf(w0);
        ColliderProxy* b = pw.LeafOf(w1);
        cp.m_partId0 = a ? a->slot : -1;
        cp.m_partId1 = b ? b->slot : -1;
        cp.m_index0 = cp.m_index1 = kContactMarker;
        return false;
    }
};

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may still unregister while the program exits.
    static PhysicsWorld* w = new PhysicsWorld();
    return *w;
}

[[maybe_unused]] static const bool kRegistered = [] {
    World::Get().AddSystem(&PhysicsWorld::Get());
    return true;
}();

PhysicsWorld::PhysicsWorld() {
    for (auto& row : collides_) row = 0xffffffffu;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gContactAddedCallback = &ContactHooks::Added;
    gDeactivationTime = 1.0f;
    CreateWorld();
}

void PhysicsWorld::CreateWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(&NearCallback);
    // Hulls touching boxes or hulls get several contact points from the first touch, so that a
    // standing cylinder lands flat instead of rocking on its rim; round shapes keep the single point,
    // which is right for them (extra points off their centre line would make them roll).
    if (!penetration_) {
        penetration_ = std::make_unique<btGjkEpaPenetrationDepthSolver>();
        multipoint_ = std::make_unique<btConvexConvexAlgorithm::CreateFunc>(penetration_.get());
        multipoint_->m_numPerturbationIterations = 3;
        multipoint_->m_minimumPointsPerturbationThreshold = 3;
    }
    dispatcher_->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, multipoint_.get());
    dispatcher_->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, multipoint_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, multipoint_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<OverlapFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<NgDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, 0, 0));
    btContactSolverInfo& solver = world_->getSolverInfo();
    solver.m_numIterations = 8;
    // Push-out of overlaps never adds velocity, and friction keeps its directions between steps:
    // both keep small resting items from creeping and rocking, so that they can fall asleep.
    solver.m_splitImpulsePenetrationThreshold = 0;
    solver.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}

void PhysicsWorld::DestroyWorld() {
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    filter_.reset();
    dispatcher_.reset();
    config_.reset();
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    } else {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    }
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::ResetIfEmpty() {
    if (!colliders_.empty() || !bodies_.empty()) return;
    // A fresh world for every fresh scene, so that a replay is the same run.
    DestroyWorld();
    CreateWorld();
    nextSerial_ = 1;
    slots_.clear();
    freeSlots_.clear();
    triggerPairs_.clear();
    touching_.clear();
    writeOrder_.clear();
    events_.clear();
}

void PhysicsWorld::Register(Collider& c) {
    if (c.proxy_) return;
    ResetIfEmpty();
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    p->controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    p->serial = nextSerial_++;
    if (!freeSlots_.empty()) {
        p->slot = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[size_t(p->slot)] = p.get();
    } else {
        p->slot = int(slots_.size());
        slots_.push_back(p.get());
    }
    c.proxy_ = p.get();
    colliders_.push_back(std::move(p));
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c, bool notify) {
    ColliderProxy* cp = c.proxy_;
    if (!cp) return;
    std::vector<Pair> exits;
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (it->a == cp->serial || it->b == cp->serial) {
            exits.push_back(*it);
            it = triggerPairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (BodyProxy* bp = cp->body) {
        std::erase(bp->solids, cp);
        std::erase(bp->triggers, cp);
        // Its shape may sit in the body's compound: the body leaves the world until rebuilt.
        RemoveBody(*bp);
        bp->needsRebuild = true;
    }
    RemoveOwnObject(*cp);
    slots_[size_t(cp->slot)] = nullptr;
    freeSlots_.push_back(cp->slot);
    c.proxy_ = nullptr;
    auto it = std::find_if(colliders_.begin(), colliders_.end(), [&](auto& u) { return u.get() == cp; });
    std::unique_ptr<ColliderProxy> owned = std::move(*it);
    colliders_.erase(it);
    structureDirty_ = true;
    if (!notify) return;
    for (auto& p : exits) {
        Collider* other = (p.ca.get() == &c) ? p.cb.get() : p.ca.get();
        if (!other) continue;
        Send({EventKind::TriggerExit, Ref<Collider>(other), Ref<Collider>(&c), nullptr});
        Send({EventKind::TriggerExit, Ref<Collider>(&c), Ref<Collider>(other), nullptr});
    }
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.proxy_) return;
    ResetIfEmpty();
    auto p = std::make_unique<BodyProxy>();
    p->rb = &rb;
    p->serial = nextSerial_++;
    rb.proxy_ = p.get();
    bodies_.push_back(std::move(p));
    structureDirty_ = true;
    bodyOrderDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyProxy* bp = rb.proxy_;
    if (!bp) return;
    if (bp->body) WakeAround(*bp->body);
    RemoveBody(*bp);
    for (ColliderProxy* cp : bp->solids) cp->body = nullptr;
    for (ColliderProxy* cp : bp->triggers) cp->body = nullptr;
    rb.proxy_ = nullptr;
    std::erase(writeOrder_, bp);
    std::erase_if(bodies_, [&](auto& u) { return u.get() == bp; });
    structureDirty_ = true;
    bodyOrderDirty_ = true;
}

// ---- building --------------------------------------------------------------------------------

BodyProxy* PhysicsWorld::BodyFor(const Collider& c) const {
    for (const SceneObject* o = &c.gameObject(); o; o = o->parentObject())
        for (auto& comp : o->components())
            if (auto rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->proxy_) return rb->proxy_;
    return nullptr;
}

void PhysicsWorld::Attach(ColliderProxy& cp, BodyProxy* bp) {
    if (cp.body) {
        std::erase(cp.body->solids, &cp);
        std::erase(cp.body->triggers, &cp);
        RemoveBody(*cp.body);
        cp.body->needsRebuild = true;
    }
    cp.body = bp;
    if (bp) {
        // Members stay in registration order; the rebuild sorts them into solids and triggers.
        bp->solids.push_back(&cp);
        bp->needsRebuild = true;
        RemoveOwnObject(cp);
    }
}

bool PhysicsWorld::IsHull(const Collider& c, const ColliderShape& s) {
    if (s.kind == ColliderShape::Kind::ConvexMesh) return true;
    if (s.kind != ColliderShape::Kind::TriangleMesh) return false;
    if (c.isTrigger) return true;
    Rigidbody* rb = c.attachedRigidbody();
    return rb && !rb->isKinematic;
}

void PhysicsWorld::LeafFrame(const Collider& c, const ColliderShape& s, const Vector3& scale, Vector3& offset, Quaternion& rot) {
    bool mesh = s.kind == ColliderShape::Kind::ConvexMesh || s.kind == ColliderShape::Kind::TriangleMesh;
    bool controller = dynamic_cast<const CharacterController*>(&c) != nullptr;
    // A controller's pose already holds its centre, and it always stands upright.
    offset = (mesh || controller) ? Vector3::zero : Vector3::Scale(scale, s.center);
    rot = Quaternion::identity();
    if (s.kind == ColliderShape::Kind::Capsule && !controller) {
        if (s.direction == 0) rot = Quaternion::FromToRotation(Vector3::up, Vector3::right);
        else if (s.direction == 2) rot = Quaternion::FromToRotation(Vector3::up, Vector3::forward);
    }
}

void PhysicsWorld::BuildLeaf(ColliderProxy& cp) {
    Collider& c = *cp.collider;
    ColliderShape s = c.Describe();
    Vector3 scale = Abs(c.transform().lossyScale());
    bool hull = IsHull(c, s);
    cp.meshArrays.reset();
    cp.shape.reset();
    const float pi = Mathf::PI;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        Vector3 he = Abs(Vector3::Scale(s.size, scale)) * 0.5f;
        he = Vector3::Max(he, Vector3(0.0005f, 0.0005f, 0.0005f));
        auto box = std::make_unique<btBoxShape>(ToBt(he));
        box->setMargin(std::min(0.04f, 0.2f * std::min(he.x, std::min(he.y, he.z))));
        cp.volume = 8 * he.x * he.y * he.z;
        cp.shape = std::move(box);
        break;
    }
    case ColliderShape::Kind::Sphere: {
        float r = std::max(0.0005f, std::fabs(s.radius) * std::max(scale.x, std::max(scale.y, scale.z)));
        cp.shape = std::make_unique<btSphereShape>(r);
        cp.volume = 4.0f / 3.0f * pi * r * r * r;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        int axis = cp.controller ? 1 : Mathf::Clamp(s.direction, 0, 2);
        float along = scale[axis];
        float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float r = std::max(0.0005f, std::fabs(s.radius) * across);
        float total = std::max(std::fabs(s.height) * along, 2 * r);
        float cyl = total - 2 * r;
        cp.shape = std::make_unique<btCapsuleShape>(r, cyl);
        cp.volume = pi * r * r * cyl + 4.0f / 3.0f * pi * r * r * r;
        break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
        const auto* verts = s.vertices;
        const auto* idx = s.indices;
        size_t tris = idx ? idx->size() / 3 : 0;
        if (!verts || verts->empty() || tris == 0) {
            cp.shape = std::make_unique<btEmptyShape>();
            cp.volume = 0;
            break;
        }
        if (hull) {
            auto h = std::make_unique<btConvexHullShape>();
            // The hull is pulled in by its margin, so that the rounded shape Bullet collides with
            // keeps the mesh's size while shallow contacts need no penetration solver.
            std::vector<float> pts;
            for (const Vector3& v : *verts) {
                Vector3 w = Vector3::Scale(v, scale);
                pts.insert(pts.end(), {w.x, w.y, w.z});
            }
            btConvexHullComputer conv;
            btScalar shrink = conv.compute(pts.data(), 3 * int(sizeof(float)), int(verts->size()), 0.01f, 0.25f);
            if (shrink >= 0 && conv.vertices.size() >= 4) {
                for (int i = 0; i < conv.vertices.size(); ++i) h->addPoint(conv.vertices[i], false);
            } else {
                shrink = 0;
                for (const Vector3& v : *verts) h->addPoint(ToBt(Vector3::Scale(v, scale)), false);
            }
            h->recalcLocalAabb();
            h->optimizeConvexHull();
            h->setMargin(std::max(float(shrink), 0.001f));
            btVector3 mn, mx;
            h->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 d = mx - mn;
            cp.volume = float(d.x() * d.y() * d.z()) * 0.6f;
            cp.shape = std::move(h);
        } else {
            cp.meshVerts.clear();
            cp.meshVerts.reserve(verts->size() * 3);
            for (const Vector3& v : *verts) {
                Vector3 w = Vector3::Scale(v, scale);
                cp.meshVerts.push_back(w.x);
                cp.meshVerts.push_back(w.y);
                cp.meshVerts.push_back(w.z);
            }
            cp.meshIndices.assign(idx->begin(), idx->begin() + long(tris * 3));
            for (int& i : cp.meshIndices)
                if (i < 0 || size_t(i) >= verts->size()) i = 0;
            btIndexedMesh m;
            m.m_numTriangles = int(tris);
            m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(cp.meshIndices.data());
            m.m_triangleIndexStride = 3 * sizeof(int);
            m.m_numVertices = int(verts->size());
            m.m_vertexBase = reinterpret_cast<const unsigned char*>(cp.meshVerts.data());
            m.m_vertexStride = 3 * sizeof(btScalar);
            m.m_indexType = PHY_INTEGER;
            m.m_vertexType = PHY_FLOAT;
            cp.meshArrays = std::make_unique<btTriangleIndexVertexArray>();
            cp.meshArrays->addIndexedMesh(m, PHY_INTEGER);
            cp.shape = std::make_unique<btBvhTriangleMeshShape>(cp.meshArrays.get(), true);
            cp.volume = 0;
        }
        break;
    }
    }
    cp.shape->setUserPointer(&cp);
    Vector3 offset;
    Quaternion rot;
    LeafFrame(c, s, scale, offset, rot);
    cp.leafOffset = ToBt(offset, rot);
    cp.builtShape = s;
    cp.builtScale = scale;
    cp.builtTrigger = c.isTrigger && !cp.controller;
    cp.builtHull = hull;
    cp.built = true;
    cp.shapeDirty = false;
}

btTransform PhysicsWorld::ColliderWorldPose(const ColliderProxy& cp) const {
    Transform& t = cp.collider->transform();
    if (cp.controller) {
        auto& cc = static_cast<CharacterController&>(*cp.collider);
        Vector3 p = t.position() + t.rotation() * Vector3::Scale(t.lossyScale(), cc.center);
        return btTransform(btQuaternion::getIdentity(), ToBt(p));
    }
    return ToBt(t.position(), t.rotation());
}

btTransform PhysicsWorld::LeafWorld(const ColliderProxy& cp) const {
    if (cp.body && cp.body->body && !cp.object) return cp.body->body->getWorldTransform() * cp.inBody;
    if (cp.object) return cp.object->getWorldTransform();
    return ColliderWorldPose(cp) * cp.leafOffset;
}

void PhysicsWorld::RemoveOwnObject(ColliderProxy& cp) {
    if (!cp.object) return;
    if (cp.object->getUserIndex() == kStatic) WakeAround(*cp.object);
    world_->removeCollisionObject(cp.object.get());
    cp.object.reset();
}

void PhysicsWorld::BuildOwnObject(ColliderProxy& cp) {
    if (cp.object) {
        world_->removeCollisionObject(cp.object.get());
        cp.object.reset();
    }
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(cp.shape.get());
    o->setWorldTransform(ColliderWorldPose(cp) * cp.leafOffset);
    int kind = cp.controller ? kController : (cp.builtTrigger ? kTrigger : kStatic);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kind == kController) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (kind == kTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setUserIndex(kind);
    o->setUserPointer(&cp);
    o->setFriction(kFriction);
    o->setRestitution(0);
    // Fixed things do not keep sleeping bodies awake.
    o->setActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(o.get(), 1, -1);
    cp.object = std::move(o);
    uint64_t ids;
    ChainHash(&cp.collider->transform(), ids, cp.chainPose);
    if (kind == kStatic) WakeAround(*cp.object);
}

void PhysicsWorld::PlaceOwnObject(ColliderProxy& cp) {
    if (!cp.object) return;
    if (cp.object->getUserIndex() == kStatic) WakeAround(*cp.object);
    cp.object->setWorldTransform(ColliderWorldPose(cp) * cp.leafOffset);
    world_->updateSingleAabb(cp.object.get());
    if (cp.object->getUserIndex() == kStatic) WakeAround(*cp.object);
}

void PhysicsWorld::WakeAround(const btCollisionObject& obj) {
    if (!world_) return;
    struct Cb : btBroadphaseAabbCallback {
        const btCollisionObject* self;
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (o != self && o->getUserIndex() == kBody) o->activate(true);
            return true;
        }
    } cb;
    cb.self = &obj;
    btVector3 mn, mx;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), mn, mx);
    btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase_->aabbTest(mn - pad, mx + pad, cb);
}

void PhysicsWorld::RemoveBody(BodyProxy& bp) {
    if (bp.body) {
        bp.saved = true;
        bp.savedDynamic = !bp.builtKinematic;
        bp.savedAsleep = !bp.body->isActive();
        bp.savedLinear = bp.body->getLinearVelocity();
        bp.savedAngular = bp.body->getAngularVelocity();
        world_->removeRigidBody(bp.body.get());
        bp.body.reset();
    }
    bp.compound.reset();
    bp.empty.reset();
}

void PhysicsWorld::RebuildBody(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    RemoveBody(bp);
    btVector3 lv = bp.savedLinear, av = bp.savedAngular;
    bool wasDynamic = bp.saved && bp.savedDynamic;
    bool wasAsleep = bp.saved && bp.savedAsleep;
    bp.saved = false;

    // Members in registration order, split by what they are now.
    std::vector<ColliderProxy*> members = bp.solids;
    members.insert(members.end(), bp.triggers.begin(), bp.triggers.end());
    std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    bp.solids.clear();
    bp.triggers.clear();
    for (ColliderProxy* cp : members) (cp->collider->isTrigger ? bp.triggers : bp.solids).push_back(cp);

    Transform& tf = rb.transform();
    btTransform tfWorld = ToBt(tf.position(), tf.rotation());
    btTransform tfInv = tfWorld.inverse();
    ChainHash(&tf, bp.chainIds, bp.chainPose);
    bool kinematic = rb.isKinematic;

    std::vector<btTransform> inTf;
    btVector3 com(0, 0, 0);
    float totalVolume = 0;
    for (ColliderProxy* cp : bp.solids) {
        ColliderShape s = cp->collider->Describe();
        Vector3 scale = Abs(cp->collider->transform().lossyScale());
        if (!cp->built || cp->shapeDirty || !(s == cp->builtShape) || !(scale == cp->builtScale) ||
            IsHull(*cp->collider, s) != cp->builtHull || cp->builtTrigger)
            BuildLeaf(*cp);
        RemoveOwnObject(*cp);
        inTf.push_back(tfInv * (ColliderWorldPose(*cp) * cp->leafOffset));
        com += inTf.back().getOrigin() * cp->volume;
        totalVolume += cp->volume;
        uint64_t ids;
        ChainHash(&cp->collider->transform(), ids, cp->chainPose);
    }
    if (!bp.solids.empty()) {
        if (totalVolume > 0) {
            com /= totalVolume;
        } else {
            com.setZero();
            for (auto& t : inTf) com += t.getOrigin();
            com /= btScalar(inTf.size());
        }
    }
    bp.comOffset = btTransform(btQuaternion::getIdentity(), com);
    btTransform comInv = bp.comOffset.inverse();

    btCollisionShape* shape = nullptr;
    if (bp.solids.empty()) {
        bp.empty = std::make_unique<btEmptyShape>();
        shape = bp.empty.get();
    } else {
        for (size_t i = 0; i < bp.solids.size(); ++i) bp.solids[i]->inBody = comInv * inTf[i];
        ColliderProxy* only = bp.solids.size() == 1 ? bp.solids[0] : nullptr;
        bool plain = only && only->inBody.getOrigin().length2() < 1e-12f &&
                     only->inBody.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-5f &&
                     !only->shape->isConcave();
        if (plain) {
            only->inBody.setIdentity();
            shape = only->shape.get();
        } else {
            bp.compound = std::make_unique<btCompoundShape>(true, int(bp.solids.size()));
            for (ColliderProxy* cp : bp.solids) bp.compound->addChildShape(cp->inBody, cp->shape.get());
            shape = bp.compound.get();
        }
    }

    btTransform bodyWorld = tfWorld * bp.comOffset;
    bp.motion.target = bodyWorld;
    btScalar mass = kinematic ? 0 : std::max(rb.mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (bp.solids.empty()) inertia = btVector3(mass, mass, mass) * btScalar(0.1);
        else shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo ci(mass, kinematic ? &bp.motion : nullptr, shape, inertia);
    ci.m_startWorldTransform = bodyWorld;
    ci.m_friction = kFriction;
    ci.m_restitution = 0;
    // A little rolling resistance, so that round things dropped flat settle instead of wandering off.
    ci.m_rollingFriction = 0.002f;
    bp.body = std::make_unique<btRigidBody>(ci);
    btRigidBody* b = bp.body.get();
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setUserIndex(kinematic ? kKinematic : kBody);
    b->setUserPointer(&bp);
    world_->addRigidBody(b, 1, -1);
    if (!kinematic) {
        if (wasDynamic) {
            b->setLinearVelocity(lv);
            b->setAngularVelocity(av);
        }
        if (rb.velocitySet_) b->setLinearVelocity(ToBt(rb.velocity_));
        if (rb.angularVelocitySet_) b->setAngularVelocity(ToBt(rb.angularVelocity_));
        if (wasAsleep && wasDynamic && !rb.velocitySet_ && !rb.angularVelocitySet_) b->setActivationState(ISLAND_SLEEPING);
    }
    bp.builtKinematic = kinematic;
    bp.needsRebuild = false;
    bp.appliedMass = bp.appliedDrag = bp.appliedAngularDrag = bp.appliedSleep = bp.appliedSleepMass = bp.appliedMinExtent = -1;
    bp.appliedConstraints = bp.appliedMode = -1;
    bp.appliedGravity = btVector3(1e30f, 0, 0);
    bp.prevPose = bp.currPose = bodyWorld;

    for (ColliderProxy* cp : bp.triggers) {
        ColliderShape s = cp->collider->Describe();
        Vector3 scale = Abs(cp->collider->transform().lossyScale());
        if (!cp->built || cp->shapeDirty || !(s == cp->builtShape) || !(scale == cp->builtScale) || !cp->builtTrigger ||
            IsHull(*cp->collider, s) != cp->builtHull) {
            BuildLeaf(*cp);
            BuildOwnObject(*cp);
        } else if (!cp->object) {
            BuildOwnObject(*cp);
        }
    }
    WakeAround(*b);
}

void PhysicsWorld::FlushStructure() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    for (auto& u : colliders_) {
        ColliderProxy& cp = *u;
        BodyProxy* want = cp.controller ? nullptr : BodyFor(*cp.collider);
        if (want != cp.body) Attach(cp, want);
    }
    for (auto& u : colliders_) {
        ColliderProxy& cp = *u;
        if (cp.body) continue;
        if (!cp.built || cp.shapeDirty || IsHull(*cp.collider, cp.collider->Describe()) != cp.builtHull) {
            BuildLeaf(cp);
            BuildOwnObject(cp);
        } else if (!cp.object) {
            BuildOwnObject(cp);
        }
    }
    for (auto& b : bodies_)
        if (b->needsRebuild) RebuildBody(*b);
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::SyncFromScene(bool) {
    for (auto& u : colliders_) {
        ColliderProxy& cp = *u;
        Collider& c = *cp.collider;
        const Transform* bodyTf = cp.body ? &cp.body->rb->transform() : nullptr;
        uint64_t ids = kSeed, pose = kSeed, rel = kSeed;
        bool below = true;
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            if (t == bodyTf) below = false;
            uint64_t p = uint64_t(reinterpret_cast<uintptr_t>(t));
            ids = Mix(ids, p);
            pose = Mix(Mix(pose, p), t->version());
            if (below) rel = Mix(Mix(rel, p), t->version());
        }
        if (ids != cp.chainIds) {
            cp.chainIds = ids;
            structureDirty_ = true;
        }
        ColliderShape s = c.Describe();
        bool trig = c.isTrigger && !cp.controller;
        bool reshape = !cp.built || !(s == cp.builtShape) || trig != cp.builtTrigger;
        if (cp.body) {
            if (rel != cp.relPose) {
                cp.relPose = rel;
                if (!(Abs(c.transform().lossyScale()) == cp.builtScale)) reshape = true;
                if (!trig) {
                    cp.body->needsRebuild = true;
                    structureDirty_ = true;
                }
            }
            cp.chainPose = pose;
            if (reshape) {
                cp.shapeDirty = true;
                cp.body->needsRebuild = true;
                structureDirty_ = true;
            }
            continue;
        }
        if (pose != cp.chainPose) {
            cp.chainPose = pose;
            if (!(Abs(c.transform().lossyScale()) == cp.builtScale)) reshape = true;
            if (!reshape) PlaceOwnObject(cp);
        }
        if (reshape) {
            cp.shapeDirty = true;
            structureDirty_ = true;
        }
    }
    for (auto& u : bodies_) {
        BodyProxy& bp = *u;
        if (bp.body && bp.rb->isKinematic != bp.builtKinematic) {
            bp.needsRebuild = true;
            structureDirty_ = true;
        }
        uint64_t ids, pose;
        ChainHash(&bp.rb->transform(), ids, pose);
        if (ids != bp.chainIds) {
            bp.chainIds = ids;
            bodyOrderDirty_ = true;
            structureDirty_ = true;
        }
        if (pose == bp.chainPose) continue;
        bp.chainPose = pose;
        if (!bp.body || bp.needsRebuild) continue;
        for (ColliderProxy* cp : bp.solids)
            if (!(Abs(cp->collider->transform().lossyScale()) == cp->builtScale)) {
                cp->shapeDirty = true;
                bp.needsRebuild = true;
                structureDirty_ = true;
            }
        // Moved by code: the body is placed there, as if it had always been.
        Transform& tf = bp.rb->transform();
        btTransform t = ToBt(tf.position(), tf.rotation()) * bp.comOffset;
        btRigidBody* b = bp.body.get();
        WakeAround(*b);
        if (bp.builtKinematic) {
            b->setWorldTransform(t);
            b->setInterpolationWorldTransform(t);
            bp.motion.target = t;
            b->activate(true);
        } else {
            b->setCenterOfMassTransform(t);
            b->activate(true);
        }
        world_->updateSingleAabb(b);
        bp.prevPose = bp.currPose = t;
    }
}

void PhysicsWorld::SyncTransforms() {
    FlushStructure();
    SyncFromScene(true);
    FlushStructure();
}

void PhysicsWorld::ApplyBodyParams(BodyProxy& bp, float dt) {
    Rigidbody& rb = *bp.rb;
    btRigidBody* b = bp.body.get();
    if (!b || bp.builtKinematic) return;
    if (rb.mass != bp.appliedMass) {
        btScalar m = std::max(rb.mass, 1e-7f);
        btVector3 inertia(m * 0.1f, m * 0.1f, m * 0.1f);
        if (!bp.solids.empty()) b->getCollisionShape()->calculateLocalInertia(m, inertia);
        b->setMassProps(m, inertia);
        b->updateInertiaTensor();
        if (bp.appliedMass >= 0) b->activate(true);
        bp.appliedMass = rb.mass;
    }
    if (rb.drag != bp.appliedDrag || rb.angularDrag != bp.appliedAngularDrag) {
        // Our drag takes drag × dt off the velocity each step; Bullet's is a power of the step.
        auto convert = [dt](float d) {
            float keep = Mathf::Clamp(1.0f - std::max(0.0f, d) * dt, 0.0f, 1.0f);
            return keep <= 0 ? 1.0f : 1.0f - std::pow(keep, 1.0f / dt);
        };
        b->setDamping(convert(rb.drag), convert(rb.angularDrag));
        bp.appliedDrag = rb.drag;
        bp.appliedAngularDrag = rb.angularDrag;
    }
    btVector3 g = rb.useGravity ? ToBt(Physics::gravity) : btVector3(0, 0, 0);
    if (g != bp.appliedGravity) {
        b->setGravity(g);
        if (bp.appliedGravity.x() < 1e29f) b->activate(true);
        bp.appliedGravity = g;
    }
    if (int(rb.constraints) != bp.appliedConstraints) {
        int c = int(rb.constraints);
        btVector3 lin(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1);
        btVector3 ang(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1);
        b->setLinearFactor(lin);
        b->setAngularFactor(ang);
        b->setLinearVelocity(b->getLinearVelocity() * lin);
        b->setAngularVelocity(b->getAngularVelocity() * ang);
        if (bp.appliedConstraints >= 0) b->activate(true);
        bp.appliedConstraints = c;
    }
    if (rb.sleepThreshold != bp.appliedSleep || rb.mass != bp.appliedSleepMass) {
        // The threshold is kinetic energy per unit mass; Bullet wants a speed and a turning rate,
        // so the rate is the one that carries that energy about the body's heaviest axis.
        float e = std::max(0.0f, rb.sleepThreshold);
        btVector3 inv = b->getInvInertiaDiagLocal();
        float biggest = 0;
        for (int i = 0; i < 3; ++i)
            if (inv[i] > 0) biggest = std::max(biggest, 1.0f / float(inv[i]));
        float m = std::max(rb.mass, 1e-7f);
        float turn = biggest > 0 ? std::sqrt(2.0f * e * m / biggest) : std::sqrt(2.0f * e);
        b->setSleepingThresholds(std::sqrt(2.0f * e), std::clamp(turn, 0.05f, 10.0f));
        bp.appliedSleep = rb.sleepThreshold;
        bp.appliedSleepMass = rb.mass;
    }
    if (int(rb.collisionDetectionMode) != bp.appliedMode) {
        // Every body is swept once it moves more than its own size in a step, so that thrown items
        // do not pass through thin boards; the continuous modes sweep sooner.
        btVector3 mn, mx;
        b->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 d = mx - mn;
        float minExtent = bp.solids.empty() ? 0.0f : float(std::min(d.x(), std::min(d.y(), d.z())));
        bool continuous = rb.collisionDetectionMode != CollisionDetectionMode::Discrete;
        if (minExtent > 0) {
            b->setCcdMotionThreshold(minExtent * (continuous ? 0.2f : 1.0f));
            b->setCcdSweptSphereRadius(minExtent * 0.5f);
        } else {
            b->setCcdMotionThreshold(0);
        }
        bp.appliedMode = int(rb.collisionDetectionMode);
    }
}

void PhysicsWorld::ApplyPending(BodyProxy& bp, float dt) {
    Rigidbody& rb = *bp.rb;
    btRigidBody* b = bp.body.get();
    bp.moved = false;
    if (!b) return;
    Transform& tf = rb.transform();
    if (bp.builtKinematic) {
        if (rb.hasMove_ || rb.hasTurn_) {
            btTransform cur = bp.motion.target * bp.comOffset.inverse();
            Vector3 p = rb.hasMove_ ? rb.movePosition_ : FromBt(cur.getOrigin());
            Quaternion q = rb.hasTurn_ ? rb.moveRotation_ : FromBt(cur.getRotation());
            bp.motion.target = ToBt(p, q) * bp.comOffset;
            b->activate(true);
            bp.moved = true;
        }
    } else {
        if (rb.hasMove_ || rb.hasTurn_) {
            btTransform cur = b->getWorldTransform() * bp.comOffset.inverse();
            Vector3 p = rb.hasMove_ ? rb.movePosition_ : FromBt(cur.getOrigin());
            Quaternion q = rb.hasTurn_ ? rb.moveRotation_ : FromBt(cur.getRotation());
            b->setCenterOfMassTransform(ToBt(p, q) * bp.comOffset);
            b->activate(true);
            bp.moved = true;
        }
        bool push = false;
        if (rb.force_.sqrMagnitude() > 0) { b->applyCentralForce(ToBt(rb.force_)); push = true; }
        if (rb.torque_.sqrMagnitude() > 0) { b->applyTorque(ToBt(rb.torque_)); push = true; }
        if (rb.impulse_.sqrMagnitude() > 0) { b->applyCentralImpulse(ToBt(rb.impulse_)); push = true; }
        if (rb.angularImpulse_.sqrMagnitude() > 0) { b->applyTorqueImpulse(ToBt(rb.angularImpulse_)); push = true; }
        // Changes of angular velocity asked for directly are weighed by the inertia here, once it is known.
        btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
        if (rb.angularAcceleration_.sqrMagnitude() > 0) { b->applyTorque(inertia * ToBt(rb.angularAcceleration_)); push = true; }
        if (rb.angularVelocityChange_.sqrMagnitude() > 0) { b->applyTorqueImpulse(inertia * ToBt(rb.angularVelocityChange_)); push = true; }
        if (push) b->activate(true);
        if (rb.sleepRequest_ == 1) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->setActivationState(ISLAND_SLEEPING);
        } else if (rb.sleepRequest_ == 2) {
            b->activate(true);
        }
        btScalar w = b->getAngularVelocity().length();
        if (w > rb.maxAngularVelocity && w > 0) b->setAngularVelocity(b->getAngularVelocity() * (rb.maxAngularVelocity / w));
    }
    (void)tf;
    (void)dt;
    rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = rb.angularAcceleration_ = rb.angularVelocityChange_ = Vector3::zero;
    rb.hasMove_ = rb.hasTurn_ = false;
    rb.sleepRequest_ = 0;
}

void PhysicsWorld::FixedStep(float dt) { Step(dt); }

void PhysicsWorld::Step(float dt) {
    if (colliders_.empty() && bodies_.empty()) return;
    FlushStructure();
    SyncFromScene(true);
    FlushStructure();
    if (bodyOrderDirty_) {
        writeOrder_.clear();
        for (auto& b : bodies_) {
            int depth = 0;
            for (const Transform* t = b->rb->transform().parent(); t; t = t->parent()) ++depth;
            b->depth = depth;
            writeOrder_.push_back(b.get());
        }
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(), [](auto* a, auto* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
        });
        bodyOrderDirty_ = false;
    }
    for (BodyProxy* bp : writeOrder_) {
        ApplyBodyParams(*bp, dt);
        ApplyPending(*bp, dt);
        if (bp->body && !bp->builtKinematic) bp->preVelocity = bp->startVelocity = FromBt(bp->body->getLinearVelocity());
    }
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    PlaceAttachedTriggers();
    FindTriggerPairs();
    FindCollisions();
    Deliver();
}

void PhysicsWorld::WriteBack() {
    for (BodyProxy* bp : writeOrder_) {
        Rigidbody& rb = *bp->rb;
        rb.velocitySet_ = rb.angularVelocitySet_ = false;
        btRigidBody* b = bp->body.get();
        if (!b) continue;
        btTransform pose;
        if (bp->builtKinematic) {
            bp->prevPose = bp->currPose;
            bp->currPose = b->getWorldTransform();
            if (!bp->moved) continue;
            pose = bp->motion.target;
        } else {
            bp->prevPose = bp->currPose;
            bp->currPose = b->getWorldTransform();
            btScalar w = b->getAngularVelocity().length();
            if (w > rb.maxAngularVelocity && w > 0) b->setAngularVelocity(b->getAngularVelocity() * (rb.maxAngularVelocity / w));
            if (bp->currPose == bp->prevPose && !bp->moved) continue;
            pose = bp->currPose;
        }
        btTransform t = pose * bp->comOffset.inverse();
        rb.transform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        ChainHash(&rb.transform(), bp->chainIds, bp->chainPose);
    }
}

void PhysicsWorld::AnimationStep() {
    float dt = Time::fixedDeltaTime();
    if (dt <= 0) return;
    float alpha = Mathf::Clamp01(float((Time::time() - Time::fixedTime()) / dt));
    for (BodyProxy* bp : writeOrder_) {
        Rigidbody& rb = *bp->rb;
        btRigidBody* b = bp->body.get();
        if (!b || bp->builtKinematic || rb.interpolation == RigidbodyInterpolation::None) continue;
        if (bp->currPose == bp->prevPose) continue;
        btTransform shown;
        if (rb.interpolation == RigidbodyInterpolation::Interpolate) {
            shown.setOrigin(bp->prevPose.getOrigin().lerp(bp->currPose.getOrigin(), alpha));
            shown.setRotation(bp->prevPose.getRotation().slerp(bp->currPose.getRotation(), alpha));
        } else {
            btTransformUtil::integrateTransform(bp->currPose, b->getLinearVelocity(), b->getAngularVelocity(), alpha * dt, shown);
        }
        btTransform t = shown * bp->comOffset.inverse();
        rb.transform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        ChainHash(&rb.transform(), bp->chainIds, bp->chainPose);
    }
}

void PhysicsWorld::PlaceAttachedTriggers() {
    for (BodyProxy* bp : writeOrder_)
        for (ColliderProxy* cp : bp->triggers)
            if (cp->object) {
                cp->object->setWorldTransform(ColliderWorldPose(*cp) * cp->leafOffset);
                world_->updateSingleAabb(cp->object.get());
            }
}

// ---- contacts --------------------------------------------------------------------------------

ColliderProxy* PhysicsWorld::LeafOf(const btCollisionObjectWrapper* w) const {
    for (; w; w = w->m_parent)
        if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<ColliderProxy*>(p);
    return nullptr;
}

ColliderProxy* PhysicsWorld::FirstCollider(const btCollisionObject* o) const {
    int k = o->getUserIndex();
    if (k == kBody || k == kKinematic) {
        auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
        return bp->solids.empty() ? nullptr : bp->solids.front();
    }
    return static_cast<ColliderProxy*>(o->getUserPointer());
}

void PhysicsWorld::FindTriggerPairs() {
    struct Collect : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*> found;
        bool process(const btBroadphaseProxy* p) override {
            found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
            return true;
        }
    };
    struct Touching : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* trigger = nullptr;
        std::vector<ColliderProxy*> leaves;
        const PhysicsWorld* w = nullptr;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger ? w1 : w0;
            if (ColliderProxy* leaf = w->LeafOf(other)) leaves.push_back(leaf);
            return 0;
        }
    };

    std::vector<Pair> now;
    auto add = [&](ColliderProxy* a, ColliderProxy* b) {
        if (a->serial > b->serial) std::swap(a, b);
        now.push_back({a->serial, b->serial, Ref<Collider>(a->collider), Ref<Collider>(b->collider)});
    };
    for (auto& u : colliders_) {
        ColliderProxy& t = *u;
        if (!t.object || t.object->getUserIndex() != kTrigger) continue;
        int tLayer = t.collider->gameObject().layer();
        btVector3 mn, mx;
        t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), mn, mx);
        Collect found;
        broadphase_->aabbTest(mn, mx, found);
        for (btCollisionObject* o : found.found) {
            if (o == t.object.get()) continue;
            int k = o->getUserIndex();
            if (k == kBody || k == kKinematic) {
                auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
                if (bp == t.body || bp->solids.empty()) continue;
                Touching hit;
                hit.trigger = t.object.get();
                hit.w = this;
                world_->contactPairTest(t.object.get(), o, hit);
                std::sort(hit.leaves.begin(), hit.leaves.end());
                hit.leaves.erase(std::unique(hit.leaves.begin(), hit.leaves.end()), hit.leaves.end());
                for (ColliderProxy* leaf : hit.leaves)
                    if (leaf->body == bp && LayersCollide(tLayer, leaf->collider->gameObject().layer())) add(&t, leaf);
                continue;
            }
            auto* other = static_cast<ColliderProxy*>(o->getUserPointer());
            if (k == kTrigger && other->serial < t.serial) continue;  // that trigger found this pair
            bool moving = t.body || other->body || other->controller;
            if (!moving) continue;
            if (t.body && other->body == t.body) continue;
            if (!LayersCollide(tLayer, other->collider->gameObject().layer())) continue;
            Touching hit;
            hit.trigger = t.object.get();
            hit.w = this;
            world_->contactPairTest(t.object.get(), o, hit);
            if (!hit.leaves.empty()) add(&t, other);
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    for (auto& p : now) {
        bool was = std::binary_search(triggerPairs_.begin(), triggerPairs_.end(), p);
        EventKind k = was ? EventKind::TriggerStay : EventKind::TriggerEnter;
        events_.push_back({k, p.ca, p.cb, nullptr});
        events_.push_back({k, p.cb, p.ca, nullptr});
    }
    for (auto& p : triggerPairs_)
        if (!std::binary_search(now.begin(), now.end(), p)) {
            events_.push_back({EventKind::TriggerExit, p.ca, p.cb, nullptr});
            events_.push_back({EventKind::TriggerExit, p.cb, p.ca, nullptr});
        }
    triggerPairs_ = std::move(now);
}

Vector3 PhysicsWorld::PointVelocity(const BodyProxy& bp, bool alreadyInside) const {
    if (!bp.body) return Vector3::zero;
    if (bp.builtKinematic) return FromBt(bp.body->getLinearVelocity());
    // Found already inside: it hit during the step before, at the speed it had then.
    return alreadyInside ? bp.startVelocity : bp.preVelocity;
}

void PhysicsWorld::FindCollisions() {
    std::vector<Touch> now;
    auto ownerSerial = [](const btCollisionObject* o) -> uint64_t {
        int k = o->getUserIndex();
        if (k == kBody || k == kKinematic) return static_cast<BodyProxy*>(o->getUserPointer())->serial;
        return static_cast<ColliderProxy*>(o->getUserPointer())->serial;
    };
    auto bodyOf = [](const btCollisionObject* o) -> BodyProxy* {
        int k = o->getUserIndex();
        return (k == kBody || k == kKinematic) ? static_cast<BodyProxy*>(o->getUserPointer()) : nullptr;
    };
    auto scan = [&](btPersistentManifold* m, bool predictive) {
        int n = m->getNumContacts();
        if (n == 0) return;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getUserIndex() == kTrigger || b->getUserIndex() == kTrigger) return;
        int best = -1;
        btScalar bestImpulse = -1, deepest = 0;
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = m->getContactPoint(i);
            if (p.getDistance() > kTouchDistance && p.getAppliedImpulse() <= 0) continue;
            deepest = std::min(deepest, p.getDistance());
            if (p.getAppliedImpulse() > bestImpulse) {
                bestImpulse = p.getAppliedImpulse();
                best = i;
            }
        }
        if (best < 0) return;
        uint64_t sa = ownerSerial(a), sb = ownerSerial(b);
        Touch key{std::min(sa, sb), std::max(sa, sb)};
        bool known = std::binary_search(touching_.begin(), touching_.end(), key) ||
                     std::find(now.begin(), now.end(), key) != now.end();
        now.push_back(key);
        if (known) return;

        auto slotProxy = [&](const btManifoldPoint& p, int slot, const btCollisionObject* o) -> ColliderProxy* {
            if (p.m_index0 == kContactMarker && slot >= 0 && size_t(slot) < slots_.size() && slots_[size_t(slot)])
                return slots_[size_t(slot)];
            return FirstCollider(o);
        };
        const btManifoldPoint& bestPoint = m->getContactPoint(best);
        ColliderProxy* ca = slotProxy(bestPoint, bestPoint.m_partId0, a);
        ColliderProxy* cb = slotProxy(bestPoint, bestPoint.m_partId1, b);
        if (!ca || !cb) return;
        BodyProxy* ba = bodyOf(a);
        BodyProxy* bb = bodyOf(b);
        bool inside = deepest < -kTouchDistance;
        Vector3 va = ba ? PointVelocity(*ba, inside) : Vector3::zero;
        Vector3 vb = bb ? PointVelocity(*bb, inside) : Vector3::zero;

        auto sideA = std::make_shared<Collision>();
        auto sideB = std::make_shared<Collision>();
        btVector3 impulse(0, 0, 0);
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = m->getContactPoint(i);
            if (p.getDistance() > kTouchDistance && p.getAppliedImpulse() <= 0) continue;
            // Predictive contacts hold the swept centre, not a surface point.
            btVector3 at = predictive ? p.getPositionWorldOnB() - p.m_normalWorldOnB * a->getCcdSweptSphereRadius()
                                      : (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5);
            Vector3 point = FromBt(at);
            Vector3 normal = FromBt(p.m_normalWorldOnB);
            ColliderProxy* pa = slotProxy(p, p.m_partId0, a);
            ColliderProxy* pb = slotProxy(p, p.m_partId1, b);
            Collider* colA = pa ? pa->collider : ca->collider;
            Collider* colB = pb ? pb->collider : cb->collider;
            sideA->contacts.push_back({point, normal, float(p.getDistance()), colA, colB});
            sideB->contacts.push_back({point, -normal, float(p.getDistance()), colB, colA});
            impulse += p.m_normalWorldOnB * p.getAppliedImpulse();
        }
        sideA->collider = cb->collider;
        sideA->rigidbody = bb ? bb->rb : nullptr;
        sideA->gameObject = bb ? &bb->rb->gameObject() : &cb->collider->gameObject();
        sideA->impactVelocity = va;
        sideA->relativeVelocity = va - vb;
        sideA->impulse = FromBt(impulse);
        sideB->collider = ca->collider;
        sideB->rigidbody = ba ? ba->rb : nullptr;
        sideB->gameObject = ba ? &ba->rb->gameObject() : &ca->collider->gameObject();
        sideB->impactVelocity = vb;
        sideB->relativeVelocity = vb - va;
        sideB->impulse = -FromBt(impulse);
        events_.push_back({EventKind::CollisionEnter, Ref<Collider>(ca->collider), Ref<Collider>(cb->collider), sideA});
        events_.push_back({EventKind::CollisionEnter, Ref<Collider>(cb->collider), Ref<Collider>(ca->collider), sideB});
    };
    // Predictive manifolds are in the dispatcher's list too; they are told apart by this one.
    auto& predictive = static_cast<NgDynamicsWorld*>(world_.get())->predictiveManifolds();
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        scan(m, predictive.findLinearSearch(m) < predictive.size());
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    touching_ = std::move(now);
}

void PhysicsWorld::Deliver() {
    if (delivering_) return;
    delivering_ = true;
    while (!events_.empty()) {
        std::vector<Event> batch = std::move(events_);
        events_.clear();
        for (auto& e : batch) Send(e);
    }
    delivering_ = false;
}

// Contacts reach every behaviour on the collider's object and on its body's object, enabled or not,
// while that object is active and not on its way out.
void PhysicsWorld::Send(const Event& e) {
    Collider* self = e.self.get();
    Collider* other = e.other.get();
    if (!self || !other) return;
    std::vector<SceneObject*> targets;
    SceneObject& own = self->gameObject();
    targets.push_back(&own);
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &own) targets.push_back(&rb->gameObject());
    std::vector<Ref<Behaviour>> receivers;
    for (SceneObject* o : targets) {
        if (!o->activeInHierarchy() || IsBeingDestroyed(*o)) continue;
        for (auto& c : o->components())
            if (auto b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken()) receivers.emplace_back(b);
    }
    for (auto& r : receivers) {
        Behaviour* b = r.get();
        if (!b || !e.self || !e.other) continue;
        switch (e.kind) {
        case EventKind::TriggerEnter: b->OnTriggerEnter(other); break;
        case EventKind::TriggerStay: b->OnTriggerStay(other); break;
        case EventKind::TriggerExit: b->OnTriggerExit(other); break;
        case EventKind::CollisionEnter: b->OnCollisionEnter(*e.collision); break;
        }
    }
}
