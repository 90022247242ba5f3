/*
 * Runs the counter scene directly in Bullet, without the engine's objects, as a reference for the
 * cost of the engine's own step. The constructor makes the shapes, two fixed boxes and one body
 * per item, then takes a first step. Each later step puts this world's global Bullet settings in
 * place, advances the simulation once, limits how fast the bodies spin and restores the globals.
 * Bullet keeps plain pointers to the shapes and objects, so their lifetimes are managed here.
 */
#include "RawBulletCounter.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/ApartPairs.h"

namespace {

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

// Bullet unites the islands of bodies whose boxes overlap; the engine only those that touch.
class TouchingIslands : public btSimulationIslandManager {
public:
    // Movable bodies are numbered from zero and fixed ones get -1. Only pairs with a real contact
    // point are then united, so items that are merely close can fall asleep separately.
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        int next = 0;
        auto& all = world->getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            all[i]->setIslandTag(all[i]->isStaticOrKinematicObject() ? -1 : next++);
            all[i]->setCompanionId(-1);
            all[i]->setHitFraction(1);
        }
        // Must follow the numbering, as the tags index this structure: 502 objects with two fixed
        // ones need 500 entries.
        initUnionFind(next);
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            // Both bodies must be able to merge islands, which fixed ones are not: their tag of -1
            // would index outside the structure.
            if (m->getNumContacts() > 0 && m->getBody0()->mergesSimulationIslands() && m->getBody1()->mergesSimulationIslands())
                getUnionFind().unite(m->getBody0()->getIslandTag(), m->getBody1()->getIslandTag());
        }
    }
};

class ReferenceWorld : public btDiscreteDynamicsWorld {
public:
    ReferenceWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c) {
        // The base constructor has already made a manager with Bullet's aligned allocator. It is
        // destroyed and freed in that same way, and the new one is allocated likewise because the
        // base destructor will release it so.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(TouchingIslands), 16)) TouchingIslands();
    }
};

// Bullet's own test comes first: a pair with neither side awake is passed over anyway.
void SkipApartPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Returning here spares the pair its narrow-phase work for this step.
    if ((a->isActive() || b->isActive()) && ApartAndEmpty(pair)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet by default multiplies the two values: two surfaces of 0.6 would give 0.36, where the mean
// keeps 0.6.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) { return (a->getFriction() + b->getFriction()) / 2; }
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) / 2;
}

// Bullet's combining rules and sleep timer are process globals the engine sets too: the reference
// sets its own for its steps and puts the engine's back afterwards.
struct Globals {
    // These initialisers save the current globals before the constructor's body overwrites them,
    // so the saving must stay here or come first in that body.
    CalculateCombinedCallback friction = gCalculateCombinedFrictionCallback;
    CalculateCombinedCallback restitution = gCalculateCombinedRestitutionCallback;
    btScalar deactivation = gDeactivationTime;
    Globals(float deactivationTime) {
        gCalculateCombinedFrictionCallback = &MeanFriction;
        gCalculateCombinedRestitutionCallback = &MeanRestitution;
        gDeactivationTime = deactivationTime;
    }
    ~Globals() {
        gCalculateCombinedFrictionCallback = friction;
        gCalculateCombinedRestitutionCallback = restitution;
        gDeactivationTime = deactivation;
    }
};

constexpr float kFriction = 0.6f;
constexpr float kSleepEnergy = 0.005f;
constexpr float kAngularDrag = 0.05f;
constexpr float kMaxTurn = 7.0f;

}  // namespace

// Members are destroyed in reverse order, so each stands after what it points to: the dispatcher
// after its configuration, the world after dispatcher, broad phase and solver. The objects go
// before the world, which is why the outer destructor takes them out of it first.
struct RawBulletCounter::Impl {
    RawBulletSettings settings;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btGjkEpaPenetrationDepthSolver penetration;
    btConvexConvexAlgorithm::CreateFunc multipoint{&penetration};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<ReferenceWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;

    explicit Impl(const RawBulletSettings& s) : settings(s) {
        // While a pair has fewer than three contact points, Bullet repeats the test with slightly
        // turned shapes to find more, which steadies a hull lying on a face.
        multipoint.m_numPerturbationIterations = 3;
        multipoint.m_minimumPointsPerturbationThreshold = 3;
        // Only pairs with a hull use this algorithm. Box against box, and the cylinder shape of
        // the `cylinders` option, keep Bullet's defaults.
        dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &multipoint);
        dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &multipoint);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &multipoint);
        if (s.skipApartPairs) dispatcher.setNearCallback(&SkipApartPairs);
        if (s.sweepAndPrune) broadphase = std::make_unique<bt32BitAxisSweep3>(btVector3(-1000, -1000, -1000), btVector3(1000, 1000, 1000), 65535);
        else broadphase = std::make_unique<btDbvtBroadphase>();
        world = std::make_unique<ReferenceWorld>(&dispatcher, broadphase.get(), &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        btContactSolverInfo& info = world->getSolverInfo();
        info.m_numIterations = 8;
        // With a threshold of zero, any overlap is corrected by split impulse, which does not add
        // the push to the body's velocity.
        info.m_splitImpulsePenetrationThreshold = 0;
        info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    }

    btBoxShape* Box(const Vector3& size) {
        btVector3 he = Bt(size) * 0.5f;
        auto box = std::make_unique<btBoxShape>(he);
        // A fifth of the smallest half size, at most 0.04. The item box has a smallest half size
        // of 0.03 and gets 0.006; the floor, at 0.5, is held to 0.04.
        box->setMargin(std::min(0.04f, 0.2f * float(std::min(he.x(), std::min(he.y(), he.z())))));
        shapes.push_back(std::move(box));
        return static_cast<btBoxShape*>(shapes.back().get());
    }

    // The hull pulled in by its margin, as the engine builds convex meshes.
    btConvexHullShape* Hull(const std::vector<Vector3>& verts) {
        std::vector<float> pts;
        for (const Vector3& v : verts) pts.insert(pts.end(), {v.x, v.y, v.z});
        btConvexHullComputer conv;
        // Moves the faces inward by up to 0.01, but no more than a quarter of the hull's inner
        // radius, and returns the distance used. That becomes the margin below, which brings the
        // outer surface back to the mesh.
        btScalar shrink = conv.compute(pts.data(), 3 * int(sizeof(float)), int(verts.size()), 0.01f, 0.25f);
        auto hull = std::make_unique<btConvexHullShape>();
        for (int i = 0; i < conv.vertices.size(); ++i) hull->addPoint(conv.vertices[i], false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(std::max(float(shrink), 0.001f));
        shapes.push_back(std::move(hull));
        return static_cast<btConvexHullShape*>(shapes.back().get());
    }

    void AddFixed(btCollisionShape* shape, const Vector3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setFriction(kFriction);
        o->setRestitution(0);
        o->setActivationState(ISLAND_SLEEPING);
        // Fixed objects collide with everything except other fixed ones, so the floor and the
        // counter never form a pair.
        world->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    }

    void AddBody(btCollisionShape* shape, const CounterItem& item, float dt) {
        btScalar mass = CounterScene::kMass;
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        // There is no motion state, so the starting pose has to be given here.
        ci.m_startWorldTransform = btTransform(btQuaternion(item.rotation.x, item.rotation.y, item.rotation.z, item.rotation.w),
                                               Bt(item.position));
        ci.m_friction = kFriction;
        ci.m_restitution = 0;
        ci.m_rollingFriction = 0.002f;
        // Bullet scales spin by (1 - damping)^dt, while the wanted factor per step is 1 - drag *
        // dt. Solving for damping at dt = 0.02: 0.999^50 is about 0.951, so the damping is about
        // 0.049.
        float keep = 1.0f - kAngularDrag * dt;
        ci.m_angularDamping = 1.0f - std::pow(keep, 1.0f / dt);
        auto b = std::make_unique<btRigidBody>(ci);
        btVector3 inv = b->getInvInertiaDiagLocal();
        float heaviest = 0;
        for (int i = 0; i < 3; ++i)
            if (inv[i] > 0) heaviest = std::max(heaviest, 1.0f / float(inv[i]));
        // The spin at which turning about the heaviest axis holds kSleepEnergy per unit of mass;
        // the mass cancels out. The item box gives about 2.3 rad/s, and the matching linear limit
        // is sqrt(0.01) = 0.1 m/s.
        float turn = std::clamp(std::sqrt(2.0f * kSleepEnergy * float(mass) / heaviest), 0.05f, 10.0f);
        b->setSleepingThresholds(std::sqrt(2.0f * kSleepEnergy), turn);
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 d = mx - mn;
        float minExtent = float(std::min(d.x(), std::min(d.y(), d.z())));
        // The swept test starts only when a body moves further than its thinnest side in one step:
        // for the 0.06 box that is 3 m/s at a step of 0.02.
        b->setCcdMotionThreshold(minExtent);
        b->setCcdSweptSphereRadius(minExtent * 0.5f);
        world->addRigidBody(b.get());
        bodies.push_back(b.get());
        objects.push_back(std::move(b));
    }
};

RawBulletCounter::RawBulletCounter(const CounterScene& scene, const RawBulletSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {
    Impl& w = *impl_;
    w.AddFixed(w.Box(scene.floorSize), scene.floorPosition);
    w.AddFixed(w.Box(scene.counterSize), scene.counterPosition);
    // One shape serves all the boxes and one all the round items; `shapes` owns them.
    btCollisionShape* box = w.Box(scene.boxSize);
    btCollisionShape* cylinder = nullptr;
    if (settings.cylinders) {
        btVector3 half(scene.cylinderRadius, scene.cylinderHeight / 2, scene.cylinderRadius);
        w.shapes.push_back(std::make_unique<btCylinderShape>(half));
        cylinder = w.shapes.back().get();
    } else {
        cylinder = w.Hull(scene.cylinderVertices);
    }
    for (const CounterItem& item : scene.items) w.AddBody(item.box ? box : cylinder, item, CounterScene::kStep);
    // BuildCounter also ends with one step, so both worlds have taken it before any step is timed.
    Step();
}

RawBulletCounter::~RawBulletCounter() {
    for (auto& o : impl_->objects) impl_->world->removeCollisionObject(o.get());
}

void RawBulletCounter::Step() {
    // Has to be a named local: the engine's globals come back when it goes out of scope at the end
    // of the step.
    Globals own(impl_->settings.deactivationTime);
    // Zero substeps makes Bullet advance by exactly the time given, with no accumulated remainder.
    impl_->world->stepSimulation(CounterScene::kStep, 0, CounterScene::kStep);
    for (btRigidBody* b : impl_->bodies) {
        btScalar w = b->getAngularVelocity().length();
        // Scales the whole vector, so the axis is kept: a spin of 14 is halved to 7.
        if (w > kMaxTurn) b->setAngularVelocity(b->getAngularVelocity() * (kMaxTurn / w));
    }
}

int RawBulletCounter::awakeBodies() const {
    int n = 0;
    for (btRigidBody* b : impl_->bodies) n += b->isActive() ? 1 : 0;
    return n;
}
