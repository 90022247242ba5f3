// Queries of the physics world: rays, sweeps and overlaps, and the capsule tests the character
// controller moves by.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace {

// The user index tells what the user pointer holds: a BodyProxy for kBody and kKinematic, a
// ColliderProxy otherwise. The tag must be read before the cast. A body answers with the layer of
// its rigidbody's object, not with those of its separate colliders.
int LayerOfObject(const btCollisionObject* o) {
    int k = o->getUserIndex();
    if (k == kBody || k == kKinematic) return static_cast<BodyProxy*>(o->getUserPointer())->rb->gameObject().layer();
    return static_cast<ColliderProxy*>(o->getUserPointer())->collider->gameObject().layer();
}

// Ray against primitives in their own frame; `d` spans the whole ray, t is in [0, 1]. A ray that
// starts inside a primitive does not hit it.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& he, btScalar& t, btVector3& n) {
    // Clips the ray against the three pairs of faces and keeps the latest entry and the earliest
    // exit. With he (1,1,1), o (-3,0,0) and d (4,0,0), the x faces give t1 = 0.5 and t2 = 1, so t
    // is 0.5 and the normal (-1,0,0). A start exactly on a face counts as inside.
    if (std::fabs(o.x()) <= he.x() && std::fabs(o.y()) <= he.y() && std::fabs(o.z()) <= he.z()) return false;
    btScalar tmin = 0, tmax = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray nearly parallel to this pair of faces would divide by almost zero. It either
        // misses outright or is not limited by this axis.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -he[i] || o[i] > he[i]) return false;
            continue;
        }
        btScalar inv = 1 / d[i];
        btScalar t1 = (-he[i] - o[i]) * inv, t2 = (he[i] - o[i]) * inv;
        // A ray going up the axis enters by the low face, whose normal is negative; the swap below
        // means it goes down and enters by the high face.
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // tmin starts at 0, so a face behind the start never becomes the entry face.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // With no face entered there would be no normal to give.
    if (axis < 0) return false;
    t = tmin;
    n.setZero();
    n[axis] = sign;
    return true;
}

// Solves a*t^2 + 2*b*t + c = 0 for the nearer root; b is half the usual middle term, so the
// factors 2 and 4 drop out. With o (0,0,-3), d (0,0,4) and r 1: c = 8, a = 16, b = -12, disc = 16,
// and the root is (12 - 4) / 16 = 0.5.
bool RaySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t, btVector3& n) {
    btScalar c = o.length2() - r * r;
    // c is zero or less when the start lies in or on the sphere.
    if (c <= 0) return false;
    btScalar a = d.length2();
    if (a < 1e-20f) return false;
    btScalar b = o.dot(d);
    btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    btScalar root = (-b - std::sqrt(disc)) / a;
    // Roots outside 0 to 1 lie behind the start or past the end of the ray.
    if (root < 0 || root > 1) return false;
    t = root;
    n = (o + d * root) / r;
    return true;
}

// The capsule stands along its local Y; `half` reaches from the middle to a cap's centre, without
// the radius. The side and both cap spheres are tried and the earliest hit wins. `t` and `n` are
// written only on a hit.
bool RayCapsule(const btVector3& o, const btVector3& d, btScalar r, btScalar half, btScalar& t, btVector3& n) {
    // The nearest point of the core segment to the start: closer to it than the radius means the
    // start is inside.
    btScalar cy = std::clamp(o.y(), -half, half);
    if ((o - btVector3(0, cy, 0)).length2() <= r * r) return false;
    bool hit = false;
    // Above any valid fraction, so the first hit found replaces it.
    btScalar best = 2;
    btScalar a = d.x() * d.x() + d.z() * d.z();
    // A ray along Y never crosses the side, and dividing by `a` would fail; the caps alone decide
    // then.
    if (a > 1e-20f) {
        btScalar b = o.x() * d.x() + o.z() * d.z();
        btScalar c = o.x() * o.x() + o.z() * o.z() - r * r;
        btScalar disc = b * b - a * c;
        if (disc >= 0) {
            btScalar root = (-b - std::sqrt(disc)) / a;
            btScalar y = o.y() + d.y() * root;
            // The equation is that of an endless cylinder. A crossing above or below the straight
            // part is dropped here and left to the caps.
            if (root >= 0 && root <= 1 && std::fabs(y) <= half) {
                best = root;
                btVector3 p = o + d * root;
                n = btVector3(p.x(), 0, p.z()) / r;
                hit = true;
            }
        }
    }
    // Whole spheres are tested, though half of each lies within the capsule. That does no harm:
    // from an outside start, a ray reaching an inner half has already crossed the outer surface at
    // a smaller t.
    for (btScalar cap : {half, -half}) {
        btScalar ts;
        btVector3 ns;
        btVector3 oc = o - btVector3(0, cap, 0);
        if (RaySphere(oc, d, r, ts, ns) && ts < best) {
            best = ts;
            n = ns;
            hit = true;
        }
    }
    if (hit) t = best;
    return hit;
}

// Whether a sphere at `centre` touches a box leaf by the rule the GJK test below applies (the
// distance of the cores against the sum of the margins), worked out in the box's own frame.
// GJK's answer is within a tiny fraction of the true distance, so only a distance this close to
// the limit is left to it: the answer is the same, at a small part of the cost.
constexpr btScalar kSphereBoxBand = 1e-3f;
// Unsure hands the decision on to GJK, so a caller must not read it as a miss.
enum class SphereBox { Apart, Touching, Unsure };
// Adds up how far the centre lies outside the core on each axis. With core half extents 0.46, box
// margin 0.04 and sphere margin 0.5 the limit is 0.54: a centre at local x = 0.9 is 0.44 away and
// touches, at 1.1 it is 0.64 away and is apart, and at 1.0 it falls in the band. Because the
// margin is measured from the core, the box's edges and corners act as rounded.
SphereBox SphereTouchesBox(const btVector3& centre, btScalar sphereMargin, const btBoxShape& box, const btTransform& at) {
    const btVector3 local = at.invXform(centre);
    const btVector3& core = box.getHalfExtentsWithoutMargin();
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        btScalar out = std::fabs(local[i]) - core[i];
        if (out > 0) d2 += out * out;
    }
    const btScalar limit = sphereMargin + box.getMargin();
    const btScalar d = std::sqrt(d2);
    if (d < limit - kSphereBoxBand) return SphereBox::Touching;
    if (d > limit + kSphereBoxBand) return SphereBox::Apart;
    return SphereBox::Unsure;
}

// What one query gathers, kept between queries: the bot asks some thousand of them in one plan,
// and making these lists anew each time was a good part of each one's cost. No query runs
// inside another.
struct Scratch {
    std::vector<btCollisionObject*> objects;
    std::vector<ColliderProxy*> proxies;
};
// Clearing keeps the capacity, which is what saves the allocations. Each call empties the lists
// handed out before on the same thread, so a query takes them once and copies out what must
// outlive it.
Scratch& QueryScratch() {
    thread_local Scratch s;
    s.objects.clear();
    s.proxies.clear();
    return s;
}

// Gathers the objects whose broad phase boxes meet the asked box. These are candidates, not hits;
// the exact tests follow in QueryOverlap.
struct CollectAabb : btBroadphaseAabbCallback {
    explicit CollectAabb(std::vector<btCollisionObject*>& into) : found(into) {}
    std::vector<btCollisionObject*>& found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// As above, for a ray. The base class holds the inverse direction, signs and length that the tree
// walk reads, and QueryRay must fill them before the test.
struct CollectRay : btBroadphaseRayCallback {
    explicit CollectRay(std::vector<btCollisionObject*>& into) : found(into) {}
    std::vector<btCollisionObject*>& found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // Bullet can also report points that still have a gap between the surfaces; these do not
        // count as touching.
        if (cp.getDistance() <= 0) hit = true;
        return 0;
    }
};

}  // namespace

// Decides whether a query may see a collider at all. The callers use `cp.shape` without a check of
// their own once this has passed, so the null test at the end must stay.
bool PhysicsWorld::PassesFilter(const ColliderProxy& cp, int mask, QueryTriggerInteraction q) const {
    const Collider& c = *cp.collider;
    // The shift is done unsigned, so a mask of -1 lets all 32 layers through. Layer 5 needs bit
    // 0x20.
    if (!((unsigned(mask) >> unsigned(c.gameObject().layer() & 31)) & 1u)) return false;
    // A controller's collider counts as solid whatever its isTrigger says, as it does in the scene
    // sync.
    if (c.isTrigger && !cp.controller) {
        bool hits = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
        if (!hits) return false;
    }
    return cp.shape && cp.shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
}

// The broad phase gives candidate objects, each of their colliders is tested exactly, and the hits
// are sorted by distance. `nearest` and `all` may each be null; `all` is appended to, not cleared.
bool PhysicsWorld::QueryRay(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                            QueryTriggerInteraction q, std::vector<RaycastHit>* all, RaycastHit* nearest) {
    // Pending rebuilds must reach Bullet before the broad phase is asked, or the ray would meet
    // outdated objects.
    FlushStructure();
    if (Physics::autoSyncTransforms) SyncTransforms();
    float dirLen = direction.magnitude();
    // Written as a negation so that a NaN distance is refused too.
    if (dirLen < 1e-12f || !(maxDistance > 0)) return false;
    Vector3 dir = direction / dirLen;
    // An infinite distance would make the end point infinite and the fractions useless.
    float length = std::min(maxDistance, 1e5f);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);

    Scratch& scratch = QueryScratch();
    CollectRay ray(scratch.objects);
    btVector3 rd = ToBt(dir);
    // A zero component gets a huge number in place of a division by zero.
    for (int i = 0; i < 3; ++i) ray.m_rayDirectionInverse[i] = rd[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / rd[i];
    for (int i = 0; i < 3; ++i) ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0;
    // `rd` has unit length, so this is the length of the ray.
    ray.m_lambda_max = rd.dot(to - from);
    broadphase_->rayTest(from, to, ray);

    struct Found {
        float t;
        btVector3 normal;
        ColliderProxy* proxy;
    };
    thread_local std::vector<Found> hits;
    hits.clear();
    auto testLeaf = [&](ColliderProxy* cp, btCollisionObject* owner) {
        if (!PassesFilter(*cp, mask, q)) return;
        btTransform w = LeafWorld(*cp);
        btTransform inv = w.inverse();
        btVector3 o = inv * from;
        // Directions take the rotation alone. `d` keeps the full length of the ray, so a fraction
        // found in the local frame holds for the world ray as well.
        btVector3 d = inv.getBasis() * (to - from);
        btScalar t = 0;
        btVector3 n;
        bool hit = false;
        const btCollisionShape* s = cp->shape.get();
        switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = RayBox(o, d, static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), t, n);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = RaySphere(o, d, static_cast<const btSphereShape*>(s)->getRadius(), t, n);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            hit = RayCapsule(o, d, c->getRadius(), c->getHalfHeight(), t, n);
            break;
        }
        // Shapes without a test of their own go to Bullet, which gives the closest hit for this
        // collider. Triangles facing away from the ray are passed over.
        default: {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                            owner, s, w, cb);
            // Fraction zero means the ray begins on or in the shape, which is no hit, as with the
            // primitives.
            if (cb.hasHit() && cb.m_closestHitFraction > 0) {
                hits.push_back({float(cb.m_closestHitFraction), cb.m_hitNormalWorld.normalized(), cp});
            }
            return;
        }
        }
        if (hit) hits.push_back({float(t), (w.getBasis() * n).normalized(), cp});
    };
    for (btCollisionObject* o : ray.found) {
        int k = o->getUserIndex();
        // A body is one object in the broad phase but may carry several colliders, each with its
        // own layer and filter result.
        if (k == kBody || k == kKinematic) {
            for (ColliderProxy* cp : static_cast<BodyProxy*>(o->getUserPointer())->solids) testLeaf(cp, o);
        } else {
            testLeaf(static_cast<ColliderProxy*>(o->getUserPointer()), o);
        }
    }
    if (hits.empty()) return false;
    std::sort(hits.begin(), hits.end(), [](const Found& a, const Found& b) {
        // Equal distances fall back on the serial, so the order does not depend on how the broad
        // phase found the objects.
        return a.t != b.t ? a.t < b.t : a.proxy->serial < b.proxy->serial;
    });
    auto make = [&](const Found& f) {
        RaycastHit h;
        // The fraction is of the capped length: t = 0.25 on a ray of 20 gives a distance of 5.
        h.distance = f.t * length;
        h.point = origin + dir * h.distance;
        h.normal = FromBt(f.normal);
        h.collider = f.proxy->collider;
        return h;
    };
    if (nearest) *nearest = make(hits.front());
    if (all)
        for (auto& f : hits) all->push_back(make(f));
    return true;
}

bool PhysicsWorld::QuerySphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int mask,
                                   QueryTriggerInteraction q, RaycastHit& hit) {
    FlushStructure();
    if (Physics::autoSyncTransforms) SyncTransforms();
    float dirLen = direction.magnitude();
    if (dirLen < 1e-12f || !(maxDistance > 0) || !(radius > 0)) return false;
    Vector3 dir = direction / dirLen;
    float length = std::min(maxDistance, 1e5f);
    struct Cb : btCollisionWorld::ConvexResultCallback {
        PhysicsWorld* w;
        int mask;
        QueryTriggerInteraction q;
        // Above any real fraction, so a tie below can arise only once `proxy` is set.
        btScalar bestFraction = 2;
        btVector3 normal, point;
        ColliderProxy* proxy = nullptr;
        bool needsCollision(btBroadphaseProxy* p) const override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            int k = o->getUserIndex();
            // A body is let through if it has any solid; the mask can be applied only when the hit
            // child is known, in addSingleResult.
            if (k == kBody || k == kKinematic) return !static_cast<BodyProxy*>(o->getUserPointer())->solids.empty();
            return w->PassesFilter(*static_cast<ColliderProxy*>(o->getUserPointer()), mask, q);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction <= 0) return 1;  // started inside: not a hit
            const btCollisionObject* o = r.m_hitCollisionObject;
            ColliderProxy* cp = nullptr;
            int k = o->getUserIndex();
            if (k == kBody || k == kKinematic) {
                auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
                // For a compound, Bullet passes the child's index as the triangle index and marks
                // this with shape part -1. Other hits are given to the body's first solid. The
                // children must therefore stand in the same order as `solids`.
                int child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : 0;
                if (bp->compound && child >= 0 && size_t(child) < bp->solids.size()) cp = bp->solids[size_t(child)];
                if (!cp && !bp->solids.empty()) cp = bp->solids.front();
            } else {
                cp = static_cast<ColliderProxy*>(o->getUserPointer());
            }
            // Returning without touching m_closestHitFraction keeps a filtered collider from
            // hiding those behind it.
            if (!cp || !w->PassesFilter(*cp, mask, q)) return 1;
            if (r.m_hitFraction < bestFraction || (r.m_hitFraction == bestFraction && cp->serial < proxy->serial)) {
                bestFraction = r.m_hitFraction;
                normal = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                point = r.m_hitPointLocal;
                proxy = cp;
                // Lets Bullet skip whatever lies farther than the best hit so far.
                m_closestHitFraction = r.m_hitFraction;
            }
            return r.m_hitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = mask;
    cb.q = q;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    world_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.proxy) return false;
    hit.distance = float(cb.bestFraction) * length;
    hit.normal = FromBt(cb.normal.normalized());
    hit.point = FromBt(cb.point);
    hit.collider = cb.proxy->collider;
    return true;
}

// Gives the colliders touching `shape`, each once and in serial order. The broad phase narrows the
// candidates, then the cheapest exact test that suits each pair decides.
std::vector<Collider*> PhysicsWorld::QueryOverlap(btConvexShape& shape, const btTransform& pose, int mask, QueryTriggerInteraction q,
                                                  bool firstOnly) {
    FlushStructure();
    if (Physics::autoSyncTransforms) SyncTransforms();
    // Lives on the stack and is never added to the world; it serves the contact test for shapes
    // that are not convex.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    btVector3 mn, mx;
    shape.getAabb(pose, mn, mx);
    Scratch& scratch = QueryScratch();
    CollectAabb found(scratch.objects);
    broadphase_->aabbTest(mn, mx, found);
    std::vector<ColliderProxy*>& result = scratch.proxies;
    // A sphere's core is its centre, so its test against a box needs no GJK.
    const bool sphere = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    auto testLeaf = [&](ColliderProxy* cp) {
        if (!PassesFilter(*cp, mask, q)) return;
        btTransform at = LeafWorld(*cp);
        if (sphere && cp->shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            SphereBox t = SphereTouchesBox(pose.getOrigin(), shape.getMargin(), *static_cast<const btBoxShape*>(cp->shape.get()), at);
            if (t == SphereBox::Touching) result.push_back(cp);
            // A clear answer ends the test; an unsure one falls through to GJK.
            if (t != SphereBox::Unsure) return;
        }
        if (cp->shape->isConvex()) {
            // Only whether they touch is asked: the distance of the cores against the margins,
            // without working out how deep they go.
            auto* convex = static_cast<const btConvexShape*>(cp->shape.get());
            btGjkEpaSolver2::sResults r;
            // Distance returns false when the cores themselves overlap, which is touching as well.
            // The difference of the origins is its first guess at a direction.
            bool apart = btGjkEpaSolver2::Distance(&shape, pose, convex, at, at.getOrigin() - pose.getOrigin(), r);
            if (!apart || r.distance <= shape.getMargin() + convex->getMargin()) result.push_back(cp);
            return;
        }
        btCollisionObject leaf;
        leaf.setCollisionShape(cp->shape.get());
        leaf.setWorldTransform(at);
        AnyContact hit;
        world_->contactPairTest(&query, &leaf, hit);
        if (hit.hit) result.push_back(cp);
    };
    for (btCollisionObject* o : found.found) {
        int k = o->getUserIndex();
        if (k == kBody || k == kKinematic) {
            for (ColliderProxy* cp : static_cast<BodyProxy*>(o->getUserPointer())->solids) testLeaf(cp);
        } else {
            testLeaf(static_cast<ColliderProxy*>(o->getUserPointer()));
        }
        // Checked after a whole object, so a body with several colliders can still yield more than
        // one.
        if (firstOnly && !result.empty()) break;
    }
    std::sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    // unique removes neighbours only, so the sort has to come first.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    std::vector<Collider*> out;
    out.reserve(result.size());
    for (ColliderProxy* cp : result) out.push_back(cp->collider);
    return out;
}

// ---- controller support ----------------------------------------------------------------------

namespace {

// The walk begins at `t` itself, so an object counts as under itself.
bool Under(const Transform* t, const Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

// Solid things a controller on `layer` runs into: not itself, nor what hangs below it.
bool BlocksController(const btCollisionObject* o, const btCollisionObject* self, const Transform* root, int layer) {
    if (o == self) return false;
    int k = o->getUserIndex();
    if (k == kTrigger) return false;
    const Transform* owner;
    if (k == kBody || k == kKinematic) {
        auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
        // A body without solids has nothing to run into.
        if (bp->solids.empty()) return false;
        owner = &bp->rb->transform();
    } else {
        auto* cp = static_cast<ColliderProxy*>(o->getUserPointer());
        if (cp->shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return false;
        owner = &cp->collider->transform();
    }
    // Starts from the owner and climbs, so colliders on children of the controller are passed over
    // too.
    if (root && Under(owner, root)) return false;
    return PhysicsWorld::Get().LayersCollide(layer, LayerOfObject(o));
}

}  // namespace

// Sweeps an upright capsule between two centres and gives the first surface that opposes the
// motion.
bool PhysicsWorld::SweepCapsule(const ColliderProxy* self, int layer, float radius, float halfHeight, const Vector3& from,
                                const Vector3& to, SweepHit& hit) {
    struct Cb : btCollisionWorld::ClosestConvexResultCallback {
        const btCollisionObject* self;
        const Transform* root;
        int layer;
        btVector3 motion;
        Cb(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        bool needsCollision(btBroadphaseProxy* p) const override {
            return BlocksController(static_cast<btCollisionObject*>(p->m_clientObject), self, root, layer);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            // Bullet may give the normal in the object's frame; it must be in world space before
            // it is compared with the motion.
            btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Surfaces we touch while moving away from or along them do not stop us.
            if (n.dot(motion) >= -1e-6f * motion.length()) return 1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    btVector3 a = ToBt(from), b = ToBt(to);
    // Moves shorter than 1e-7 are treated as no move and so hit nothing.
    if ((b - a).length2() < 1e-14f) return false;
    Cb cb(a, b);
    // With no self, or one without a Bullet object, this is null and matches no candidate.
    cb.self = self && self->object ? self->object.get() : nullptr;
    cb.root = self ? &self->collider->transform() : nullptr;
    cb.layer = layer;
    cb.motion = b - a;
    // Bullet wants the full distance between the cap centres. Radius 0.5 and halfHeight 0.5 make a
    // capsule 2 units tall.
    btCapsuleShape cap(radius, 2 * halfHeight);
    world_->convexSweepTest(&cap, btTransform(btQuaternion::getIdentity(), a), btTransform(btQuaternion::getIdentity(), b), cb);
    if (!cb.hasHit()) return false;
    // A fraction of the way from `from` to `to`, not a distance.
    hit.fraction = float(cb.m_closestHitFraction);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.proxy = nullptr;
    return true;
}

// Finds the deepest overlap of an upright capsule and the vector that undoes it. Other, shallower
// overlaps are not added in, so some may remain after the push.
bool PhysicsWorld::CapsulePenetration(const ColliderProxy* self, int layer, float radius, float halfHeight, const Vector3& pos,
                                      Vector3& pushOut) {
    struct Cb : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self;
        const Transform* root;
        const btCollisionObject* query;
        int layer;
        // Distances are negative in an overlap, so starting at zero leaves out points that merely
        // touch or have a gap.
        btScalar deepest = 0;
        btVector3 normal{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* p) const override {
            return BlocksController(static_cast<btCollisionObject*>(p->m_clientObject), self, root, layer);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper*, int,
                                 int) override {
            if (cp.getDistance() < deepest) {
                deepest = cp.getDistance();
                // Bullet's normal points from the second object towards the first. It is turned
                // when the capsule is second, so that it always leads out of the obstacle.
                normal = w0->getCollisionObject() == query ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            }
            return 0;
        }
    } cb;
    btCapsuleShape cap(radius, 2 * halfHeight);
    btCollisionObject q;
    q.setCollisionShape(&cap);
    q.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
    cb.self = self && self->object ? self->object.get() : nullptr;
    cb.root = self ? &self->collider->transform() : nullptr;
    cb.query = &q;
    cb.layer = layer;
    world_->contactTest(&q, cb);
    // Overlaps shallower than 1e-4 count as none, so resting contact gives no push.
    if (cb.deepest > -1e-4f) return false;
    // A depth of -0.05 with the normal (0,1,0) gives a push of (0,0.05,0).
    pushOut = FromBt(cb.normal * -cb.deepest);
    return true;
}

// Brings the controller's Bullet object to its collider's pose in the scene.
void PhysicsWorld::PlaceController(CharacterController& cc) {
    ColliderProxy* cp = cc.proxy_;
    if (!cp || !cp->object) return;
    cp->object->setWorldTransform(ColliderWorldPose(*cp));
    // Without a fresh box the broad phase would go on finding the controller where it stood
    // before.
    world_->updateSingleAabb(cp->object.get());
}

// Finds the ground below a point, passing over the controller's own colliders and its children's.
bool PhysicsWorld::ProbeDown(const ColliderProxy* self, int layer, const Vector3& from, float length, Vector3& normal,
                             Vector3& point) {
    std::vector<RaycastHit> hits;
    // All hits are asked for, because the nearest may belong to the controller itself. The layer's
    // row of the collision matrix serves as the mask, and triggers are no ground.
    if (!QueryRay(from, Vector3::down, length, int(collides_[layer & 31]), QueryTriggerInteraction::Ignore, &hits, nullptr))
        return false;
    const Transform* root = self ? &self->collider->transform() : nullptr;
    // QueryRay sorted them by distance, so the first foreign hit is the nearest.
    for (const RaycastHit& h : hits) {
        if (root && Under(&h.collider->transform(), root)) continue;
        normal = h.normal;
        point = h.point;
        return true;
    }
    return false;
}
