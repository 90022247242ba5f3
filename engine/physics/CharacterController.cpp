// Collide-and-slide for an upright capsule, after the shape of Quake III's PM_StepSlideMove: slide
// along whatever is in the way (clipping the motion against up to four planes) and drop by the
// downward part of the motion; when something too steep stood in the way, try again lifted by the
// step height and dropped back down, and keep that if it got further and stands on walkable ground
// no higher than one step.
// In: the capsule where the transform puts it, and a motion. Out: the transform moved, the flags of
// what was touched, isGrounded and velocity.
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(CharacterController, Collider) {
    t.Field("radius", &CharacterController::radius);
    t.Field("height", &CharacterController::height);
    t.Field("center", &CharacterController::center);
    t.Field("stepOffset", &CharacterController::stepOffset);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
    t.Field("skinWidth", &CharacterController::skinWidth);
    t.Field("minMoveDistance", &CharacterController::minMoveDistance);
}

ColliderShape CharacterController::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

namespace {

constexpr float kGap = 0.002f;  // left between the swept capsule and what stopped it
constexpr int kMaxPlanes = 4;

Vector3 Clip(const Vector3& v, const Vector3& n) {
    float into = Vector3::Dot(v, n);
    into = into < 0 ? into * 1.001f : into / 1.001f;
    return v - n * into;
}

struct Mover {
    PhysicsWorld* world;
    const ColliderProxy* self;
    int layer;
    float radius, half, cosLimit;
    int flags = 0;
    bool ground = false;
    bool blocked = false;  // something too steep to walk up stood in the way
    Vector3 groundNormal;
    Vector3 heading;       // horizontal direction of the move, or zero
    float stepTop;         // the highest ground one step can reach

    // Goes as far along `move` as it can; true when something stopped it.
    bool Trace(Vector3& pos, const Vector3& move, SweepHit& hit) {
        if (!world->SweepCapsule(self, layer, radius, half, pos, pos + move, hit)) {
            pos += move;
            return false;
        }
        // Stop a hair before where it touched, so that the next sweep does not start inside; a
        // capsule already that close stays exactly where it is.
        float len = move.magnitude();
        float travel = std::max(0.0f, hit.fraction * len - kGap);
        pos += move * (travel / len);
        return true;
    }

    void Touched(const Vector3& n) {
        if (n.y >= cosLimit) flags |= int(CollisionFlags::Below);
        else if (n.y < -0.05f) flags |= int(CollisionFlags::Above);
        else flags |= int(CollisionFlags::Sides);
    }

    // While walking, surfaces too steep to stand on act as walls, so they are not climbed.
    Vector3 Slide(Vector3 pos, Vector3 move, bool walking) {
        Vector3 planes[kMaxPlanes];
        int count = 0;
        Vector3 original = move;
        for (int bump = 0; bump < kMaxPlanes && move.sqrMagnitude() > 1e-12f; ++bump) {
            SweepHit hit;
            if (!Trace(pos, move, hit)) break;
            Touched(hit.normal);
            Vector3 n = hit.normal;
            if (walking && n.y < cosLimit) {
                blocked = true;
                n.y = 0;
                if (n.sqrMagnitude() < 1e-8f) break;
                n = n.normalized();
            }
            Vector3 left = move * (1.0f - hit.fraction);
            move = Clip(left, n);
            for (int i = 0; i < count; ++i) {
                if (Vector3::Dot(move, planes[i]) >= 0) continue;
                // Against two planes at once: along their crease; against a third too: stop.
                Vector3 crease = Vector3::Cross(planes[i], n);
                if (crease.sqrMagnitude() < 1e-10f) {
                    move = Vector3::zero;
                    break;
                }
                crease = crease.normalized();
                move = crease * Vector3::Dot(crease, left);
                for (int j = 0; j < count; ++j)
                    if (j != i && Vector3::Dot(move, planes[j]) < 0) move = Vector3::zero;
                break;
            }
            if (count < kMaxPlanes) planes[count++] = n;
            if (Vector3::Dot(move, original) <= 0) break;
        }
        return pos;
    }

    // Down onto whatever is below. An edge or a slope too steep to stand on holds the capsule where
    // it touched, as a ledge does; walking on carries it off.
    Vector3 Drop(Vector3 pos, float distance) {
        SweepHit hit;
        if (!Trace(pos, Vector3(0, -distance, 0), hit)) return pos;
        ground = true;
        groundNormal = hit.normal;
        flags |= int(hit.normal.y > 0 ? CollisionFlags::Below : CollisionFlags::Sides);
        if (hit.normal.y > 0 && hit.normal.y < cosLimit) {
            // The round bottom meets an edge at a slant; what counts is the face just past the edge
            // in the direction we go.
            Vector3 dir = heading.sqrMagnitude() > 0 ? heading : Vector3(hit.normal.x, 0, hit.normal.z).normalized();
            Vector3 in = dir * 0.02f;
            Vector3 face, at;
            if (world->ProbeDown(self, layer, hit.point + in + Vector3(0, 0.05f, 0), 0.1f, face, at) && at.y <= stepTop)
                groundNormal = face;
        }
        return pos;
    }
};

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled() || !proxy()) return CollisionFlags::None;
    float dt = Time::deltaTime();
    if (motion.magnitude() < minMoveDistance) {
        velocity_ = Vector3::zero;
        return CollisionFlags::None;
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    world.FlushStructure();
    Transform& t = transform();
    Vector3 scale = t.lossyScale();
    float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    float total = std::max(height * std::fabs(scale.y), 2 * r);
    float half = (total - 2 * r) * 0.5f;
    Vector3 start = t.position() + t.rotation() * Vector3::Scale(scale, center);
    int layer = gameObject().layer();

    Mover base{&world, proxy(), layer, r + skinWidth, half, std::cos(slopeLimit * Mathf::Deg2Rad), 0, false, false, Vector3::zero,
                Vector3::zero, 0};
    Vector3 pos = start;
    // Out of anything that moved into us since the last move.
    for (int i = 0; i < 4; ++i) {
        Vector3 push;
        if (!world.CapsulePenetration(proxy(), layer, r + skinWidth * 0.5f, half, pos, push)) break;
        pos += push + push.normalized() * kGap;
    }

    Vector3 horizontal(motion.x, 0, motion.z);
    float vertical = motion.y;
    if (horizontal.sqrMagnitude() > 1e-12f) base.heading = horizontal.normalized();
    base.stepTop = pos.y - half - base.radius + stepOffset + 0.01f;
    bool stepping = standing_ && stepOffset > 0 && horizontal.sqrMagnitude() > 1e-12f && vertical <= 0;
    auto attempt = [&](bool step, Mover& m) {
        Vector3 p = pos;
        SweepHit hit;
        if (vertical > 0 && m.Trace(p, Vector3(0, vertical, 0), hit)) m.flags |= int(CollisionFlags::Above);
        float lift = 0;
        if (step) {
            float before = p.y;
            m.Trace(p, Vector3(0, stepOffset, 0), hit);
            lift = p.y - before;
        }
        p = m.Slide(p, horizontal, true);
        float drop = lift + std::max(0.0f, -vertical);
        if (drop > 0) p = m.Drop(p, drop);
        return p;
    };
    // As it is first; over the step only when something was in the way and the step gets further.
    Mover chosen = base;
    Vector3 end = attempt(false, chosen);
    if (stepping && chosen.blocked) {
        Mover stepped = base;
        Vector3 over = attempt(true, stepped);
        auto along = [&](const Vector3& p) { return Vector3::Dot(p - pos, horizontal); };
        bool onGround = stepped.ground && stepped.groundNormal.y >= stepped.cosLimit;
        bool withinStep = over.y - pos.y <= stepOffset + 0.01f;
        if (onGround && withinStep && along(over) > along(end) + 1e-4f) {
            end = over;
            chosen = stepped;
        }
    }

    flags_ = CollisionFlags(chosen.flags);
    grounded_ = HasFlag(flags_, CollisionFlags::Below);
    standing_ = chosen.ground && chosen.groundNormal.y >= chosen.cosLimit;
    velocity_ = dt > 0 ? (end - start) / dt : Vector3::zero;
    t.SetPosition(t.position() + (end - start));
    world.PlaceController(*this);
    return flags_;
}
