// Contacts: which pairs Bullet may collide, the colliders each contact point stands for, and the
// trigger and collision events of a step, delivered after it.
#include "engine/physics/PhysicsContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

#include "engine/physics/ApartPairs.h"
#include "engine/scene/SceneObject.h"

namespace {

constexpr int kContactMarker = -7;     // m_index0/1 of manifold points whose part ids hold our slots
constexpr float kTouchDistance = 0.001f;

// The layer as of the last RefreshLayers.
int LayerOf(const btCollisionObject* o) { return o ? o->getUserIndex2() : 0; }

// Bullet's narrow phase passes over pairs in which neither side is awake, so their manifolds are
// as the last scan found them: such a pair touches now exactly when it touched then.
bool Still(const btCollisionObject* o) {
    int k = o->getUserIndex();
    bool body = k == kBody || k == kKinematic;
    return !o->isActive() && (!body || static_cast<BodyProxy*>(o->getUserPointer())->asleepAtStep);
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

    // Bullet works out every object's box again each step, asleep or not. An object asleep
    // without speed, whose box was worked out since it last moved or was built, would get the box
    // it has: the broad phase is handed that box instead, as Bullet would hand it, so that its
    // bookkeeping and the order it finds pairs in stay the same.
    void updateAabbs() override {
        btBroadphaseInterface* broadphase = getBroadphase();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            bool* kept = KeptBox(o);
            bool still = o->getActivationState() == ISLAND_SLEEPING && !Moving(o);
            if (kept && *kept && still) {
                btBroadphaseProxy* p = o->getBroadphaseHandle();
                btVector3 mn = p->m_aabbMin, mx = p->m_aabbMax;
                broadphase->setAabb(p, mn, mx, m_dispatcher1);
                continue;
            }
            updateSingleAabb(o);
            if (kept) *kept = still && o->getActivationState() == ISLAND_SLEEPING;
        }
    }

protected:
    static bool* KeptBox(btCollisionObject* o) {
        switch (o->getUserIndex()) {
        case kBody:
        case kKinematic: return &static_cast<BodyProxy*>(o->getUserPointer())->aabbKept;
        case kStatic:
        case kTrigger:
        case kController: return &static_cast<ColliderProxy*>(o->getUserPointer())->aabbKept;
        default: return nullptr;
        }
    }
    // A body with any speed is placed ahead by Bullet's prediction each step, and so is its box.
    static bool Moving(const btCollisionObject* o) {
        const btRigidBody* b = btRigidBody::upcast(o);
        return b && !(b->getLinearVelocity().isZero() && b->getAngularVelocity().isZero());
    }

    void predictUnconstraintMotion(btScalar dt) override {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(dt);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            // Asleep: no force acts on it, and the step began with the velocities it has.
            if (b->getUserIndex() != kBody || !b->isActive()) continue;
            auto* bp = static_cast<BodyProxy*>(b->getUserPointer());
            bp->startVelocity = FromBt(b->getLinearVelocity());
            bp->preVelocity = FromBt(b->getLinearVelocity() + b->getTotalForce() * b->getInvMass() * dt);
        }
    }
};

}  // namespace

bool ApartAndEmpty(const btBroadphasePair& pair) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!pair.m_algorithm || !a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex()) return false;
    const btBroadphaseProxy* p0 = pair.m_pProxy0;
    const btBroadphaseProxy* p1 = pair.m_pProxy1;
    if (TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) return false;
    static btManifoldArray manifolds;  // kept between calls: no allocation per pair
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    return true;
}

// Layers can change at any time: pairs made earlier are checked again before each narrow phase.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    PhysicsWorld& world = PhysicsWorld::Get();
    // Neither side awake: Bullet passes the pair over, and while no layer has changed since the
    // last step a pair whose layers do not collide was emptied then and has gained nothing since.
    if (!a->isActive() && !b->isActive() && !world.layersChanged()) return;
    if (!world.LayersCollide(LayerOf(a), LayerOf(b))) {
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    if (ApartAndEmpty(pair)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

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

void InstallContactCallbacks() {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gContactAddedCallback = &ContactHooks::Added;
}

std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter() { return std::make_unique<OverlapFilter>(); }

std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                                                           btCollisionConfiguration* c) {
    return std::make_unique<NgDynamicsWorld>(d, b, s, c);
}

ColliderProxy* PhysicsWorld::LeafOf(const btCollisionObjectWrapper* w) const {
    // The chain runs from the part touched up to the object; the link just under the object is
    // the compound's child, numbered as the body's solids are.
    const btCollisionObjectWrapper* child = nullptr;
    for (; w->m_parent; w = w->m_parent) child = w;
    const btCollisionObject* o = w->getCollisionObject();
    int k = o->getUserIndex();
    if (k != kBody && k != kKinematic) return static_cast<ColliderProxy*>(o->getUserPointer());
    auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
    if (!bp->compound) return bp->solids.size() == 1 ? bp->solids.front() : nullptr;
    if (!child || child->m_index < 0 || size_t(child->m_index) >= bp->solids.size()) return nullptr;
    return bp->solids[size_t(child->m_index)];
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
    bool changed = objectsChanged_ || layersChanged_;
    objectsChanged_ = layersChanged_ = false;
    // Nothing awake, built or removed: every pair touches as it did, and none is new.
    if (!changed) {
        const auto& all = world_->getCollisionObjectArray();
        bool still = true;
        for (int i = 0; i < all.size() && still; ++i) still = Still(all[i]);
        if (still) return;
    }
    std::vector<Touch> now;
    std::vector<Touch> fresh;  // touching now and not after the last step: few, searched in full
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
        if (Still(a) && Still(b)) {
            uint64_t sa = ownerSerial(a), sb = ownerSerial(b);
            Touch key{std::min(sa, sb), std::max(sa, sb)};
            if (std::binary_search(touching_.begin(), touching_.end(), key)) now.push_back(key);
            return;
        }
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
        now.push_back(key);
        if (std::binary_search(touching_.begin(), touching_.end(), key) || std::find(fresh.begin(), fresh.end(), key) != fresh.end())
            return;
        fresh.push_back(key);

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
    auto& list = static_cast<NgDynamicsWorld*>(world_.get())->predictiveManifolds();
    std::vector<const btPersistentManifold*> predictive(list.size());
    for (int i = 0; i < list.size(); ++i) predictive[size_t(i)] = list[i];
    std::sort(predictive.begin(), predictive.end());
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        scan(m, std::binary_search(predictive.begin(), predictive.end(), m));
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
