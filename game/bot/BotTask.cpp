/*
 * Runs a bot task frame by frame under a time limit and supplies the view and ray helpers its
 * steps are built from. Tick counts the time and hands the frame to the derived class's Step,
 * which reports Running, Done or Failed. Aiming goes through LookTowards and TurnTo, which turn
 * the view a limited amount per call, so a step calls them again each frame until the angle left
 * is small. PointingSpots answers where to stand, using the same ray test as CanPoint and then the
 * navigator's path lengths. The helpers read the player through PlayerController::instance and
 * allow for its being null.
 */
#include "game/bot/BotTask.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"

namespace {
// The player reaches 2.4; the bot keeps a little back from the limit.
constexpr float kReach = 2.1f;
// Twenty angles put the candidate spots 18 degrees apart on each ring.
constexpr int kRingAngles = 20;
constexpr int kPathChecks = 6;
}  // namespace

// The time is checked before the step, so in the frame that passes the limit Step does not run.
BotTask::Status BotTask::Tick(BotContext& ctx, float dt) {
    elapsed += dt;
    if (elapsed > timeout) return Fail("took too long");
    return Step(ctx, dt);
}

// Returns Failed so that a step can record its reason and end in one return statement.
BotTask::Status BotTask::Fail(const std::string& why) {
    failure_ = why;
    return Status::Failed;
}

// DeltaAngle takes the short way round: from yaw 350 to 10 is +20, turned as 14 and then 6 at the
// default step. The result is the larger of the two errors before this call's turn, not after it.
// Pitch is measured to the clamped value, so for a steeper point the angle left can reach zero
// with the view still off it.
float BotTask::TurnTo(BotContext& ctx, float yaw, float pitchDown, float maxStep) {
    float dy = Mathf::DeltaAngle(BotNavigator::Yaw(), yaw);
    float dp = Mathf::Clamp(pitchDown, -84.0f, 84.0f) - BotNavigator::Pitch();
    ctx.hands.Turn(Mathf::Clamp(dy, -maxStep, maxStep), Mathf::Clamp(dp, -maxStep, maxStep));
    return std::max(std::fabs(dy), std::fabs(dp));
}

// TurnsToLook gives turns relative to the present view, so they are added to it to make the
// absolute angles TurnTo expects.
float BotTask::LookTowards(BotContext& ctx, const Vector3& point, float maxStep) {
    Vector2 t = BotNavigator::TurnsToLook(point);
    return TurnTo(ctx, BotNavigator::Yaw() + t.x, BotNavigator::Pitch() + t.y, maxStep);
}

SceneObject* BotTask::Pointed() {
    PlayerController* p = PlayerController::instance;
    return p ? p->ShootRay(true) : nullptr;
}

Vector3 BotTask::Middle(const SceneObject& o) { return BotKitchen::Bounds(o, false).center(); }

namespace {
// The first solid thing on the way from `eye` to `point` within reach, or null.
SceneObject* FirstHit(const Vector3& eye, const Vector3& point) {
    PlayerController* p = PlayerController::instance;
    int mask = p ? p->interactableMask : Physics::AllLayers;
    Vector3 d = point - eye;
    float len = d.magnitude();
    // The lower bound also keeps the division by len below away from zero.
    if (len > kReach || len < 1e-3f) return nullptr;
    RaycastHit hit;
    // The ray has the player's interaction length instead of stopping at the point, so the middle
    // of a hollow object still finds the surface behind it.
    if (!Physics::Raycast(eye, d / len, hit, PlayerController::kInteractionRayLength, mask, QueryTriggerInteraction::Ignore))
        return nullptr;
    return hit.collider ? &hit.collider->gameObject() : nullptr;
}
}  // namespace

// Accepts a hit on the target object itself, not on its children; CanPointAt accepts those too.
// The aim is written even when the answer is false.
bool BotTask::CanPoint(const Vector3& eye, const SceneObject& target, Vector3* aim) {
    Vector3 mid = Middle(target);
    if (aim) *aim = mid;
    return FirstHit(eye, mid) == &target;
}

bool BotTask::CanPointAt(const Vector3& eye, const SceneObject& target, const Vector3& point) {
    SceneObject* hit = FirstHit(eye, point);
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &target) return true;
    return false;
}

float BotTask::EyeHeight() { return BotNavigator::Eye().y - BotNavigator::Feet().y; }

// Tries the present place and five rings around the point, drops spots without a view or room to
// stand, and sorts the rest by distance.
std::vector<Vector3> BotTask::PointingSpots(BotContext& ctx, const SceneObject& target, const Vector3* point) {
    const Vector3 feet = BotNavigator::Feet();
    const float eyeH = EyeHeight();
    const Vector3 mid = point ? *point : Middle(target);
    // The target's middle is measured once: it stays put while the spots around it are tried.
    auto CanPoint = [&](const Vector3& eye, const SceneObject& t) { return point ? CanPointAt(eye, t, mid) : FirstHit(eye, mid) == &t; };
    struct Spot {
        Vector3 p;
        float d;
    };
    std::vector<Spot> spots;
    if (CanPoint(BotNavigator::Eye(), target)) spots.push_back({feet, 0});
    for (float r : {0.55f, 0.8f, 1.05f, 1.3f, 1.55f}) {
        for (int i = 0; i < kRingAngles; ++i) {
            // Angle 0 lies along +z; i = 5 gives 90 degrees, which is along +x.
            float a = 2 * Mathf::PI * float(i) / float(kRingAngles);
            Vector3 p(mid.x + std::sin(a) * r, feet.y, mid.z + std::cos(a) * r);
            if (!CanPoint(p + Vector3(0, eyeH, 0), target)) continue;
            if (!ctx.legs.CanStand(p)) continue;
            spots.push_back({p, Vector3::Distance(p, feet)});
        }
    }
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.d < b.d; });
    // The straight distance ranks them; the walk decides among the first few.
    for (size_t i = 0; i < spots.size() && i < size_t(kPathChecks); ++i) {
        // Distance 0 marks the place where the bot already stands, which needs no path.
        if (spots[i].d == 0) continue;
        float len = ctx.legs.PathLength(spots[i].p);
        // A negative length means no path; the huge value sorts the spot last and the filter below
        // drops it. Spots past the first six keep their straight distance.
        spots[i].d = len < 0 ? 1e6f : len;
    }
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.d < b.d; });
    std::vector<Vector3> out;
    for (const Spot& s : spots)
        if (s.d < 1e5f) out.push_back(s.p);
    return out;
}

Vector3 BotTask::HoldOffset() {
    PlayerController* p = PlayerController::instance;
    Camera* cam = p ? p->mainCamera.get() : nullptr;
    Transform* hold = p ? p->grabHolder.get() : nullptr;
    if (!cam || !hold) return Vector3(0, -0.1f, 0.8f);
    return cam->transform().InverseTransformPoint(hold->position());
}

bool BotTask::HeldSettled() {
    PlayerController* p = PlayerController::instance;
    GrabObject* g = p ? p->getGrabObj() : nullptr;
    Transform* hold = p ? p->grabHolder.get() : nullptr;
    // With nothing held there is nothing to wait for, so a caller waiting on this goes on.
    if (!g || !hold) return true;
    Rigidbody* rb = g->getMyRb();
    float speed = rb ? rb->velocity().magnitude() : 0;
    // Both tests are needed: an object swinging through the hold point is near it but not at rest.
    return Vector3::Distance(g->transform().position(), hold->position()) < 0.05f && speed < 0.25f;
}
