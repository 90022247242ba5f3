// The physics world: Bullet's objects, registration of colliders and bodies, and the step.
// The phases of a step live beside this file: PhysicsBodies.cpp (bodies and shapes),
// PhysicsSync.cpp (scene synchronisation), PhysicsContacts.cpp (contacts and their events);
// PhysicsQueries.cpp answers rays, sweeps and overlaps between steps.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/PhysicsContacts.h"

PhysicsWorld::PhysicsWorld() {
    for (auto& row : collides_) row = 0xffffffffu;
    InstallContactCallbacks();
    gDeactivationTime = 1.0f;
    CreateWorld();
}

void PhysicsWorld::CreateWorld() {
    // The configuration holds only allocators and algorithm makers, nothing of a world, so every
    // world shares the first one: a new one costs 2 ms of fresh pool pages at each scene start.
    if (!config_) config_ = std::make_unique<btDefaultCollisionConfiguration>();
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
    filter_ = MakeOverlapFilter();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = MakeDynamicsWorld(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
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
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    layersChanged_ = true;
    if (collide) {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    } else {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    }
}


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
    layersChanged_ = objectsChanged_ = true;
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

void PhysicsWorld::FixedStep(float dt) { Step(dt); }

void PhysicsWorld::Step(float dt) {
    if (colliders_.empty() && bodies_.empty()) return;
    SyncTransforms();
    SortWriteOrder();
    for (BodyProxy* bp : writeOrder_) {
        ApplyBodyParams(*bp, dt);
        ApplyPending(*bp, dt);
        if (bp->body && !bp->builtKinematic) bp->preVelocity = bp->startVelocity = FromBt(bp->body->getLinearVelocity());
        bp->asleepAtStep = bp->body && !bp->body->isActive();
    }
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    PlaceAttachedTriggers();
    FindTriggerPairs();
    FindCollisions();
    Deliver();
}
