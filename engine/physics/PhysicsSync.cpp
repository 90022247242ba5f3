// Scene synchronisation: code that moved, reparented or reshaped something since the last step
// reaches Bullet before it, and the simulated poses reach the transforms after it.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

void PhysicsWorld::SyncFromScene(bool walk) {
    for (auto& u : colliders_) {
        ColliderProxy& cp = *u;
        Collider& c = *cp.collider;
        ColliderShape s = c.Describe();
        bool trig = c.isTrigger && !cp.controller;
        bool reshape = !cp.built || !(s == cp.builtShape) || trig != cp.builtTrigger;
        if (!walk) {
            if (reshape) {
                cp.shapeDirty = true;
                if (cp.body) cp.body->needsRebuild = true;
                structureDirty_ = true;
            }
            continue;
        }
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
        if (!walk) continue;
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
        bp.aabbKept = false;
        bp.prevPose = bp.currPose = t;
        bp.posesSame = true;
    }
}

void PhysicsWorld::SyncTransforms() {
    RefreshLayers();
    FlushStructure();
    // No transform changed and nothing was built since the last look: every chain is as it was,
    // and only the colliders' own fields need a look.
    bool walk = walkNeeded_ || Transform::changes() != syncedChanges_;
    walkNeeded_ = false;
    SyncFromScene(walk);
    FlushStructure();
    syncedChanges_ = Transform::changes();
}

void PhysicsWorld::WriteBack() {
    for (BodyProxy* bp : writeOrder_) {
        Rigidbody& rb = *bp->rb;
        // Written only when set: a resting body's line stays clean.
        if (rb.velocitySet_ || rb.angularVelocitySet_) rb.velocitySet_ = rb.angularVelocitySet_ = false;
        btRigidBody* b = bp->body.get();
        if (!b) continue;
        btTransform pose;
        if (bp->builtKinematic) {
            bp->prevPose = bp->currPose;
            bp->currPose = b->getWorldTransform();
            bp->posesSame = false;
            if (!bp->moved) continue;
            pose = bp->motion.target;
        } else {
            // Asleep through the whole step: Bullet moved nothing, and its speed is nil.
            if (bp->asleepAtStep && !b->isActive() && !bp->moved) {
                if (!bp->posesSame) bp->prevPose = bp->currPose;
                bp->posesSame = true;
                continue;
            }
            bp->prevPose = bp->currPose;
            bp->posesSame = false;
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
        if (bp->posesSame || bp->currPose == bp->prevPose) continue;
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

// Bullet's pair filter and narrow phase read each object's layer from the object itself (its
// second user index) instead of reaching through to the scene for every pair; the layers are
// copied here, before anything in the step tests a pair.
void PhysicsWorld::RefreshLayers() {
    // Objects made since take their layer as they are built.
    if (SceneObject::layerChanges() == refreshedLayers_) return;
    refreshedLayers_ = SceneObject::layerChanges();
    auto refresh = [this](btCollisionObject& o, int layer) {
        if (o.getUserIndex2() == layer) return;
        o.setUserIndex2(layer);
        layersChanged_ = true;
    };
    for (auto& u : colliders_)
        if (u->object) refresh(*u->object, u->collider->gameObject().layer());
    for (auto& u : bodies_)
        if (u->body) refresh(*u->body, u->rb->gameObject().layer());
}

void PhysicsWorld::SortWriteOrder() {
    if (!bodyOrderDirty_) return;
    writeOrder_.clear();
    for (auto& b : bodies_) {
        int depth = 0;
        for (const Transform* t = b->rb->transform().parent(); t; t = t->parent()) ++depth;
        b->depth = depth;
        writeOrder_.push_back(b.get());
    }
    // Parents before children, so that a child body written back lands under its parent's new pose.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(), [](auto* a, auto* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
    });
    bodyOrderDirty_ = false;
}
