// Bodies and shapes: which body each collider belongs to, the Bullet shape built for it, and the
// rigid bodies rebuilt from their members and kept in step with their component's settings.
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace {
constexpr float kFriction = 0.6f;
}  // namespace

// Walks from the collider's own object up to the root and stops at the first Rigidbody that has a
// proxy. One without a proxy is passed over, so a body further up can still be found. Null means
// the collider stands on its own.
BodyProxy* PhysicsWorld::BodyFor(const Collider& c) const {
    for (const SceneObject* o = &c.gameObject(); o; o = o->parentObject())
        for (auto& comp : o->components())
            if (auto rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->proxy_) return rb->proxy_;
    return nullptr;
}

// Moves a collider from its present body to bp, or to none when bp is null. Nothing is built here:
// both bodies are only marked, and FlushStructure rebuilds them once all colliders are attached.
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
        // A member solid becomes part of the body's shape, so its own object must not stay in the
        // world beside it. A trigger gets a new one in RebuildBody.
        RemoveOwnObject(cp);
    }
}

// Tells whether a mesh is built as a convex hull. Bullet's triangle mesh shape is not made for
// bodies moved by forces, so a non-convex mesh keeps its triangles only as a solid that is static
// or on a kinematic body. The answer can change with isTrigger and isKinematic alone, which is why
// builtHull is kept and compared.
bool PhysicsWorld::IsHull(const Collider& c, const ColliderShape& s) {
    if (s.kind == ColliderShape::Kind::ConvexMesh) return true;
    if (s.kind != ColliderShape::Kind::TriangleMesh) return false;
    if (c.isTrigger) return true;
    Rigidbody* rb = c.attachedRigidbody();
    return rb && !rb->isKinematic;
}

// Places the collider's shape relative to its object's pose. That pose carries no scale, so the
// centre is scaled here: (0, 1, 0) at scale 2 gives offset (0, 2, 0). Mesh vertices already hold
// their place in the object's space and need no offset.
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

namespace {

// Builds the Bullet shape a key stands for (ShapeCache's builder).
void BuildShape(const ShapeKey& k, BuiltShape& out) {
    switch (k.form) {
    case ShapeKey::Form::Empty: out.shape = std::make_unique<btEmptyShape>(); return;
    case ShapeKey::Form::Box: {
        const Vector3& he = k.extents;
        auto box = std::make_unique<btBoxShape>(ToBt(he));
        // The box keeps its outer size whatever the margin. Half extents of 0.5, 0.05 and 0.5 give
        // a margin of 0.01, so a thin board is not swallowed by it.
        box->setMargin(std::min(0.04f, 0.2f * std::min(he.x, std::min(he.y, he.z))));
        out.shape = std::move(box);
        return;
    }
    case ShapeKey::Form::Sphere: out.shape = std::make_unique<btSphereShape>(k.extents.x); return;
    // extents.y is the length between the centres of the two caps, not the whole height.
    case ShapeKey::Form::Capsule: out.shape = std::make_unique<btCapsuleShape>(k.extents.x, k.extents.y); return;
    case ShapeKey::Form::Hull: {
        auto h = std::make_unique<btConvexHullShape>();
        // The hull is pulled in by its margin, so that the rounded shape Bullet collides with
        // keeps the mesh's size while shallow contacts need no penetration solver.
        std::vector<float> pts;
        for (const Vector3& v : *k.vertices) {
            Vector3 w = Vector3::Scale(v, k.scale);
            pts.insert(pts.end(), {w.x, w.y, w.z});
        }
        btConvexHullComputer conv;
        // Asks for a shrink of 0.01, held to a quarter of the hull's inner radius so that a small
        // mesh is not eaten up. The result is the amount really taken off.
        btScalar shrink = conv.compute(pts.data(), 3 * int(sizeof(float)), int(k.vertices->size()), 0.01f, 0.25f);
        if (shrink >= 0 && conv.vertices.size() >= 4) {
            for (int i = 0; i < conv.vertices.size(); ++i) h->addPoint(conv.vertices[i], false);
        } else {
            // A flat mesh may leave no solid hull. The raw points are then used unshrunk, and the
            // margin below falls to its least, 0.001.
            shrink = 0;
            for (const Vector3& v : *k.vertices) h->addPoint(ToBt(Vector3::Scale(v, k.scale)), false);
        }
        h->recalcLocalAabb();
        h->optimizeConvexHull();
        h->setMargin(std::max(float(shrink), 0.001f));
        out.shape = std::move(h);
        return;
    }
    case ShapeKey::Form::TriangleMesh: {
        const auto& verts = *k.vertices;
        size_t tris = k.indices->size() / 3;
        // Bullet's mesh arrays only point at the numbers, so the scaled copies are kept in out
        // beside the shape. They must not be resized or freed while the shape is in use.
        out.meshVerts.reserve(verts.size() * 3);
        for (const Vector3& v : verts) {
            Vector3 w = Vector3::Scale(v, k.scale);
            out.meshVerts.insert(out.meshVerts.end(), {w.x, w.y, w.z});
        }
        out.meshIndices.assign(k.indices->begin(), k.indices->begin() + long(tris * 3));
        // An index outside the vertex list, or one that turned negative as an int, is sent to
        // vertex 0, so that Bullet does not read past the array. BuildLeaf keeps empty vertex
        // lists away from here.
        for (int& i : out.meshIndices)
            if (i < 0 || size_t(i) >= verts.size()) i = 0;
        btIndexedMesh m;
        m.m_numTriangles = int(tris);
        m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.meshIndices.data());
        m.m_triangleIndexStride = 3 * sizeof(int);
        m.m_numVertices = int(verts.size());
        m.m_vertexBase = reinterpret_cast<const unsigned char*>(out.meshVerts.data());
        m.m_vertexStride = 3 * sizeof(btScalar);
        m.m_indexType = PHY_INTEGER;
        m.m_vertexType = PHY_FLOAT;
        out.meshArrays = std::make_unique<btTriangleIndexVertexArray>();
        out.meshArrays->addIndexedMesh(m, PHY_INTEGER);
        out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArrays.get(), true);
        return;
    }
    }
}

}  // namespace

// Works out a collider's scaled size as a ShapeKey, takes the matching shape from the cache and
// notes what it was built from. RebuildBody compares those notes with the present state to see
// whether the leaf must be built again, and uses volume as the weight for the body's centre of
// mass.
void PhysicsWorld::BuildLeaf(ColliderProxy& cp) {
    Collider& c = *cp.collider;
    ColliderShape s = c.Describe();
    Vector3 scale = Abs(c.transform().lossyScale());
    bool hull = IsHull(c, s);
    const float pi = Mathf::PI;
    ShapeKey key;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // Size (1, 2, 1) at scale (2, 1, 1) gives half extents (1, 1, 0.5) and volume 4. The floor
        // of 0.0005 keeps a flat box solid.
        Vector3 he = Abs(Vector3::Scale(s.size, scale)) * 0.5f;
        he = Vector3::Max(he, Vector3(0.0005f, 0.0005f, 0.0005f));
        key.form = ShapeKey::Form::Box;
        key.extents = he;
        cp.volume = 8 * he.x * he.y * he.z;
        break;
    }
    case ColliderShape::Kind::Sphere: {
        float r = std::max(0.0005f, std::fabs(s.radius) * std::max(scale.x, std::max(scale.y, scale.z)));
        key.form = ShapeKey::Form::Sphere;
        key.extents = Vector3(r, 0, 0);
        cp.volume = 4.0f / 3.0f * pi * r * r * r;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        int axis = cp.controller ? 1 : Mathf::Clamp(s.direction, 0, 2);
        float along = scale[axis];
        // The larger of the two cross axes sets the radius. With radius 0.5, height 2 along y and
        // scale (2, 1, 3), r is 1.5 and total is raised from 2 to 3, so cyl is 0 and the capsule
        // becomes a ball.
        float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float r = std::max(0.0005f, std::fabs(s.radius) * across);
        float total = std::max(std::fabs(s.height) * along, 2 * r);
        float cyl = total - 2 * r;
        key.form = ShapeKey::Form::Capsule;
        key.extents = Vector3(r, cyl, 0);
        cp.volume = pi * r * r * cyl + 4.0f / 3.0f * pi * r * r * r;
        break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
        size_t tris = s.indices ? s.indices->size() / 3 : 0;
        cp.volume = 0;
        // Without a vertex or a whole triangle the key keeps its default form and the collider has
        // no weight.
        if (!s.vertices || s.vertices->empty() || tris == 0) break;
        key.form = hull ? ShapeKey::Form::Hull : ShapeKey::Form::TriangleMesh;
        key.scale = scale;
        key.vertices = s.vertices;
        key.indices = s.indices;
        break;
    }
    }
    cp.shape = shapes_.Get(key, &BuildShape);
    // A hull's volume is estimated as 60% of its box: 1 by 2 by 1 gives 1.2. Triangle meshes stay
    // at 0.
    if (key.form == ShapeKey::Form::Hull) {
        btVector3 mn, mx;
        cp.shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 d = mx - mn;
        cp.volume = float(d.x() * d.y() * d.z()) * 0.6f;
    }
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

// Where the shape is in the simulation. A solid in a built body follows that body, and a collider
// with its own object uses the object's pose. Only when neither exists is the transform read, so
// the first two do not see transforms moved since.
btTransform PhysicsWorld::LeafWorld(const ColliderProxy& cp) const {
    if (cp.body && cp.body->body && !cp.object) return cp.body->body->getWorldTransform() * cp.inBody;
    if (cp.object) return cp.object->getWorldTransform();
    return ColliderWorldPose(cp) * cp.leafOffset;
}

void PhysicsWorld::RemoveOwnObject(ColliderProxy& cp) {
    if (!cp.object) return;
    // Has to come before the removal: bodies asleep on a static collider would otherwise hang in
    // the air once it is gone.
    if (cp.object->getUserIndex() == kStatic) WakeAround(*cp.object);
    world_->removeCollisionObject(cp.object.get());
    cp.object.reset();
    objectsChanged_ = true;
}

// Gives a collider a Bullet object of its own: statics, controllers, and triggers even when they
// belong to a body. BuildLeaf must have run first, as shape, leafOffset and builtTrigger are read
// here, and a new leaf needs a new object because the object points at the shape.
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
    o->setUserIndex2(cp.collider->gameObject().layer());
    o->setUserPointer(&cp);
    o->setFriction(kFriction);
    o->setRestitution(0);
    // Fixed things do not keep sleeping bodies awake.
    o->setActivationState(ISLAND_SLEEPING);
    // Group 1 with a full mask lets every pair through at this level; the layer is noted above in
    // user index 2.
    world_->addCollisionObject(o.get(), 1, -1);
    objectsChanged_ = true;
    cp.object = std::move(o);
    cp.aabbKept = false;
    uint64_t ids;
    ChainHash(&cp.collider->transform(), ids, cp.chainPose);
    if (kind == kStatic) WakeAround(*cp.object);
}

// Moves an object to its collider's present pose. For a static one, bodies are woken at both ends:
// those that rested on it at the old place and those it reaches at the new one. The first call
// must therefore come before the move.
void PhysicsWorld::PlaceOwnObject(ColliderProxy& cp) {
    if (!cp.object) return;
    if (cp.object->getUserIndex() == kStatic) WakeAround(*cp.object);
    cp.object->setWorldTransform(ColliderWorldPose(cp) * cp.leafOffset);
    world_->updateSingleAabb(cp.object.get());
    if (cp.object->getUserIndex() == kStatic) WakeAround(*cp.object);
    objectsChanged_ = true;
}

// Wakes the dynamic bodies whose broadphase boxes come near obj, found by searching with obj's own
// box. The box is widened by 0.05 on each side, since bodies at rest may be a hair apart from what
// holds them. Kinematic bodies, statics and triggers are left alone.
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

// Destroys the Bullet body, but first saves its velocities, its sleep and whether it was dynamic
// for RebuildBody. Without a body the saved values stay as they are, so a second call (Attach,
// then RebuildBody) loses nothing. The compound goes after the body, which points at it.
void PhysicsWorld::RemoveBody(BodyProxy& bp) {
    if (bp.body) {
        bp.saved = true;
        bp.savedDynamic = !bp.builtKinematic;
        bp.savedAsleep = !bp.body->isActive();
        bp.savedLinear = bp.body->getLinearVelocity();
        bp.savedAngular = bp.body->getAngularVelocity();
        world_->removeRigidBody(bp.body.get());
        bp.body.reset();
        objectsChanged_ = true;
    }
    bp.compound.reset();
    bp.empty.reset();
}

// Builds the Bullet body anew: solids become its shape, triggers get objects of their own. The
// steps build on each other: leaves first, then the centre of mass from their volumes, then the
// shape placed around that centre, then the body.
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
    // Attach adds at the end of solids and the two lists were joined, so only the sort by serial
    // brings back a steady order.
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
        // A change of isKinematic or isTrigger can call for another shape even when size and scale
        // are the same, so hull and trigger are compared too.
        if (!cp->built || cp->shapeDirty || !(s == cp->builtShape) || !(scale == cp->builtScale) ||
            IsHull(*cp->collider, s) != cp->builtHull || cp->builtTrigger)
            BuildLeaf(*cp);
        RemoveOwnObject(*cp);
        // The leaf's pose relative to the body's object. Its origin counts by volume: volume 1 at
        // x 0 and volume 3 at x 4 put the centre at x 3.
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
            // Only meshes without a volume: their origins are averaged plainly, which avoids
            // dividing by zero.
            com.setZero();
            for (auto& t : inTf) com += t.getOrigin();
            com /= btScalar(inTf.size());
        }
    }
    // Bullet takes a body's origin as its centre of mass. An object's pose becomes a body's pose
    // by multiplying with comOffset, and goes back with its inverse, as in ApplyPending.
    bp.comOffset = btTransform(btQuaternion::getIdentity(), com);
    btTransform comInv = bp.comOffset.inverse();

    btCollisionShape* shape = nullptr;
    if (bp.solids.empty()) {
        bp.empty = std::make_unique<btEmptyShape>();
        shape = bp.empty.get();
    } else {
        for (size_t i = 0; i < bp.solids.size(); ++i) bp.solids[i]->inBody = comInv * inTf[i];
        ColliderProxy* only = bp.solids.size() == 1 ? bp.solids[0] : nullptr;
        // With a single solid the centre of mass is its own origin, so it is in place already. If
        // it is also unturned and not concave it serves as the body's shape directly; a capsule
        // along x or z is turned and needs the compound.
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
    // Set before the body is made, because Bullet takes a kinematic body's start pose from its
    // motion state.
    bp.motion.target = bodyWorld;
    // Bullet treats mass 0 as not moved by forces, which suits a kinematic body; a dynamic one is
    // therefore kept just above it.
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
    // Has to be set before addRigidBody, which would otherwise give the body the world's gravity.
    // ApplyBodyParams sets it for each body.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setUserIndex(kinematic ? kKinematic : kBody);
    b->setUserIndex2(rb.gameObject().layer());
    b->setUserPointer(&bp);
    world_->addRigidBody(b, 1, -1);
    objectsChanged_ = true;
    if (!kinematic) {
        // Velocity carries over only from a body that was dynamic, and one set in code replaces
        // it. Sleep carries over only if no velocity was set.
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
    // Markers outside the normal range of these settings, so that ApplyBodyParams applies them all
    // again. It also knows them as a first application and then does not wake the body, which
    // keeps the sleep restored above.
    bp.appliedMass = bp.appliedDrag = bp.appliedAngularDrag = bp.appliedSleep = bp.appliedSleepMass = bp.appliedMinExtent = -1;
    bp.appliedConstraints = bp.appliedMode = -1;
    bp.appliedGravity = btVector3(1e30f, 0, 0);
    bp.prevPose = bp.currPose = bodyWorld;
    bp.posesSame = true;
    bp.aabbKept = false;

    // Triggers stay out of the body's shape, so they change neither its mass nor its contacts.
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
    // Wakes the neighbours only: b itself is skipped and may go on sleeping.
    WakeAround(*b);
}

// Brings bodies and colliders in line with the hierarchy in three passes. All colliders are
// attached first, as a body can only be rebuilt once its members are settled. Then colliders
// without a body get their own objects, and last the marked bodies are rebuilt. A controller stays
// without a body even below a Rigidbody.
void PhysicsWorld::FlushStructure() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    walkNeeded_ = true;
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

// Copies changed settings into a dynamic body, comparing each with the value last applied. Changes
// of mass, gravity or constraints also wake the body, except the first time after a rebuild. Mass
// comes before the sleep threshold, which reads the inertia set there.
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
            // With drag 1 and dt 0.02, keep is 0.98 and the damping is 1 - 0.98^50, about 0.636.
            // Bullet then multiplies the velocity by 0.364^0.02 in a step, which is 0.98 again. A
            // drag of 1/dt or more leaves nothing, so the damping is 1.
            float keep = Mathf::Clamp(1.0f - std::max(0.0f, d) * dt, 0.0f, 1.0f);
            return keep <= 0 ? 1.0f : 1.0f - std::pow(keep, 1.0f / dt);
        };
        b->setDamping(convert(rb.drag), convert(rb.angularDrag));
        bp.appliedDrag = rb.drag;
        bp.appliedAngularDrag = rb.angularDrag;
    }
    btVector3 g = rb.useGravity ? ToBt(Physics::gravity) : btVector3(0, 0, 0);
    // Reads the global gravity on each call, so a change to it or to useGravity also reaches
    // sleeping bodies.
    if (g != bp.appliedGravity) {
        b->setGravity(g);
        if (bp.appliedGravity.x() < 1e29f) b->activate(true);
        bp.appliedGravity = g;
    }
    if (int(rb.constraints) != bp.appliedConstraints) {
        int c = int(rb.constraints);
        // Each bit freezes one axis: 2, 4 and 8 for moving along x, y and z, 16, 32 and 64 for
        // turning about them. A value of 80 (16 + 64) leaves turning only about y.
        btVector3 lin(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1);
        btVector3 ang(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1);
        b->setLinearFactor(lin);
        b->setAngularFactor(ang);
        // The factors hold back new impulses only, so speed already present along a frozen axis is
        // taken out here.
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
        // Solves half the inertia times the rate squared = e × m. With e 0.005, m 1 and inertia
        // 0.1, the speed limit is 0.1 and the rate about 0.32. If no axis can turn, the rate takes
        // the same number as the speed.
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
            // A body 0.1 thin is swept once it travels more than 0.1 in a step, or 0.02 in the
            // continuous modes, with a sphere of radius 0.05.
            b->setCcdMotionThreshold(minExtent * (continuous ? 0.2f : 1.0f));
            b->setCcdSweptSphereRadius(minExtent * 0.5f);
        } else {
            b->setCcdMotionThreshold(0);
        }
        bp.appliedMode = int(rb.collisionDetectionMode);
    }
}

// Hands the moves, forces and sleep requests gathered on the component to the Bullet body, then
// clears them, so each is applied once. A kinematic body takes only moves and turns; the rest is
// cleared unused.
void PhysicsWorld::ApplyPending(BodyProxy& bp, float dt) {
    Rigidbody& rb = *bp.rb;
    btRigidBody* b = bp.body.get();
    bp.moved = false;
    if (!b) return;
    // Asleep with nothing asked of it: nothing to apply, and its speed is nil.
    if (!b->isActive() && !rb.pending_) return;
    if (bp.builtKinematic) {
        if (rb.hasMove_ || rb.hasTurn_) {
            // Starts from the last target, so a move alone keeps the rotation and a turn alone
            // keeps the position. comOffset is taken off first because both are given for the
            // object, not for the centre of mass.
            btTransform cur = bp.motion.target * bp.comOffset.inverse();
            Vector3 p = rb.hasMove_ ? rb.movePosition_ : FromBt(cur.getOrigin());
            Quaternion q = rb.hasTurn_ ? rb.moveRotation_ : FromBt(cur.getRotation());
            // Only the target changes here. Bullet reads it through the motion state when it
            // steps, and works out from it the speed with which the body pushes others.
            bp.motion.target = ToBt(p, q) * bp.comOffset;
            b->activate(true);
            bp.moved = true;
            bp.aabbKept = false;
        }
    } else {
        if (rb.hasMove_ || rb.hasTurn_) {
            btTransform cur = b->getWorldTransform() * bp.comOffset.inverse();
            Vector3 p = rb.hasMove_ ? rb.movePosition_ : FromBt(cur.getOrigin());
            Quaternion q = rb.hasTurn_ ? rb.moveRotation_ : FromBt(cur.getRotation());
            // Places the body at once, before the pushes, so that the inertia used below fits the
            // new rotation.
            b->setCenterOfMassTransform(ToBt(p, q) * bp.comOffset);
            b->activate(true);
            bp.moved = true;
            bp.aabbKept = false;
        }
        bool push = false;
        if (rb.force_.sqrMagnitude() > 0) { b->applyCentralForce(ToBt(rb.force_)); push = true; }
        if (rb.torque_.sqrMagnitude() > 0) { b->applyTorque(ToBt(rb.torque_)); push = true; }
        if (rb.impulse_.sqrMagnitude() > 0) { b->applyCentralImpulse(ToBt(rb.impulse_)); push = true; }
        if (rb.angularImpulse_.sqrMagnitude() > 0) { b->applyTorqueImpulse(ToBt(rb.angularImpulse_)); push = true; }
        // Changes of angular velocity asked for directly are weighed by the inertia here, once it is known.
        if (rb.angularAcceleration_.sqrMagnitude() > 0 || rb.angularVelocityChange_.sqrMagnitude() > 0) {
            btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
            if (rb.angularAcceleration_.sqrMagnitude() > 0) b->applyTorque(inertia * ToBt(rb.angularAcceleration_));
            if (rb.angularVelocityChange_.sqrMagnitude() > 0) b->applyTorqueImpulse(inertia * ToBt(rb.angularVelocityChange_));
            push = true;
        }
        if (push) b->activate(true);
        if (rb.sleepRequest_ == 1) {
            // Comes after the pushes, so a sleep request cancels the speed that impulses handed
            // over in the same call gave.
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->setActivationState(ISLAND_SLEEPING);
        } else if (rb.sleepRequest_ == 2) {
            b->activate(true);
        }
        btScalar w = b->getAngularVelocity().length();
        // Scales the whole vector, so the axis stays the same: with a limit of 7, a rate of 14 is
        // halved. Impulses are already counted here, while torques act later, during the step.
        if (w > rb.maxAngularVelocity && w > 0) b->setAngularVelocity(b->getAngularVelocity() * (rb.maxAngularVelocity / w));
    }
    (void)dt;
    rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = rb.angularAcceleration_ = rb.angularVelocityChange_ = Vector3::zero;
    rb.hasMove_ = rb.hasTurn_ = false;
    rb.sleepRequest_ = 0;
    rb.pending_ = false;
}
