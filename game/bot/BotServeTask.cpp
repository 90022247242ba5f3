/*
 * Throws the held dish at a customer by simulating its flight beforehand. PlanSpots gathers
 * standing places around the customer and keeps those where SolvePitch finds an unblocked arc and
 * the navigator finds a path. Step then walks to one, solves the pitch again from where the feet
 * really are, waits for the view and the dish to settle, and clicks. After the click it watches
 * the dish and the customer's order to tell a served dish from a lost one.
 */
#include "game/bot/BotServeTask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/Customer.h"

namespace {
constexpr float kArrive = 0.08f;
constexpr int kAngles = 24;
// Spots with a working arc to examine before PlanSpots may stop, provided one of them is
// reachable.
constexpr int kBallisticChecks = 10;
// The flight is sampled every 0.02 s for 1.5 s, about 75 points.
constexpr float kStep = 0.02f;
constexpr float kFlight = 1.5f;

GrabObject* Held() {
    PlayerController* p = PlayerController::instance;
    return p ? p->getGrabObj() : nullptr;
}

// When the first bounds have a diagonal of 0.05 or less, there is too little to aim at and the
// other bounds are used.
Aabb TargetBox(const SceneObject& o) {
    Aabb solid = BotKitchen::Bounds(o, false);
    if (solid.size().magnitude() > 0.05f) return solid;
    return BotKitchen::Bounds(o, true);
}

// The view's rotation for a yaw and a downward pitch.
Quaternion View(float yaw, float pitch) { return Quaternion::Euler(pitch, yaw, 0); }
}  // namespace

// Speed divides by the mass, so zero or a negative value is replaced by 0.2.
BotServeTask::BotServeTask(SceneObject* customer, float mass) : customer_(customer), mass_(mass > 0 ? mass : 0.2f) {
    timeout = 20;
}

std::string BotServeTask::name() const { return "serve " + (customer_ ? customer_->name : std::string("the customer")); }

int BotServeTask::DoneItems() const {
    const SceneObject* c = customer_.get();
    const Customer* customer = c ? c->GetComponent<Customer>() : nullptr;
    if (!customer) return -1;
    int n = 0;
    for (const OrdedItemNew& item : customer->endlessOrder)
        if (item.orderDone) ++n;
    return n;
}

float BotServeTask::Speed() const {
    GrabObject* g = Held();
    float force = g ? g->throwForce : 40;
    return force * 0.02f / mass_;
}

// Tries pitches in simulation, then walks the chosen path looking for obstacles. The pitch may
// have been written even when the result is false, so it counts only on true.
bool BotServeTask::SolvePitch(const Vector3& feet, float& pitch) const {
    const SceneObject* c = customer_.get();
    if (!c) return false;
    Aabb box = TargetBox(*c);
    Vector3 aim = box.center();
    Vector3 eye = feet + Vector3(0, EyeHeight(), 0);
    Vector3 d = aim - eye;
    float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    const Vector3 hold = HoldOffset();
    GrabObject* g = Held();
    Rigidbody* rb = g ? g->getMyRb() : nullptr;
    float drag = rb ? rb->drag : 0;
    float speed = Speed();

    // The height at which the flight passes the aim point's distance, by pitch.
    auto passHeight = [&](float p, std::vector<Vector3>* path) -> float {
        Quaternion r = View(yaw, p);
        Vector3 pos = eye + r * hold;
        Vector3 vel = r * Vector3::forward * speed;
        Vector3 flatAim(aim.x, 0, aim.z);
        // The flat distance squared, as Vector3::Distance squares it: while it does not grow,
        // neither does its root, so the root is taken only to tell whether the flight has passed.
        float prevSq = -1;
        for (float t = 0; t < kFlight; t += kStep) {
            if (path) path->push_back(pos);
            const Vector3 off = Vector3(pos.x, 0, pos.z) - flatAim;
            const float sq = off.x * off.x + off.y * off.y + off.z * off.z;
            // The first sample has nothing to compare with and cannot end the flight. Later, the
            // first growth in flat distance means the aim point was passed, and the height there
            // is the answer, positive when above the middle.
            if ((prevSq < 0 || sq > prevSq) && std::sqrt(sq) > (prevSq < 0 ? 1e9f : std::sqrt(prevSq))) return pos.y - aim.y;
            prevSq = sq;
            // Velocity changes before position, gravity first and then drag; another order would
            // shift the simulated arc.
            vel += Physics::gravity * kStep;
            vel *= std::max(0.0f, 1 - drag * kStep);
            pos += vel * kStep;
        }
        // A flight that never passes the aim point counts as far too low, so the search goes on to
        // higher arcs.
        return -1e9f;
    };
    // The lowest arc that reaches the middle of the customer.
    float prev = passHeight(60, nullptr);
    bool found = false;
    // Positive pitch looks down, so this sweeps upwards from 60 to -45 degrees and stops at the
    // first change from too low to high enough.
    for (float p = 59.5f; p >= -45; p -= 0.5f) {
        float h = passHeight(p, nullptr);
        if (prev < 0 && h >= 0) {
            // Takes the nearer side of the crossing: with -0.05 at 10.5 and 0.02 at 10, the pitch
            // is 10.
            pitch = std::fabs(h) < std::fabs(prev) ? p : p + 0.5f;
            found = true;
            break;
        }
        prev = h;
    }
    if (!found) return false;

    std::vector<Vector3> path;
    passHeight(pitch, &path);
    Aabb hitBox = box;
    // The box grows by 0.05 on each side, so a sample that just grazes the customer counts as a
    // hit.
    hitBox.min -= Vector3(0.05f, 0.05f, 0.05f);
    hitBox.max += Vector3(0.05f, 0.05f, 0.05f);
    PlayerController* player = PlayerController::instance;
    for (size_t i = 1; i < path.size(); ++i) {
        if (hitBox.Contains(path[i])) return true;
        Vector3 seg = path[i] - path[i - 1];
        float len = seg.magnitude();
        if (len < 1e-5f) continue;
        for (const RaycastHit& h : Physics::RaycastAll(path[i - 1], seg / len, len, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
            const SceneObject* o = &h.collider->gameObject();
            bool mine = (g && o == &g->gameObject()) || (player && o == &player->gameObject());
            bool theirs = false;
            // The collider may sit on a child object, so the parents are searched for the customer
            // as well.
            for (const SceneObject* q = o; q; q = q->parentObject())
                if (q == c) theirs = true;
            if (theirs) return true;
            Rigidbody* body = h.collider->attachedRigidbody();
            // The dish, the player and loose bodies do not block the throw; fixed colliders and
            // kinematic bodies do.
            if (mine || (body && !body->isKinematic)) continue;
            return false;
        }
    }
    return false;
}

bool BotServeTask::PlanSpots(BotContext& ctx) {
    spots_.clear();
    spot_ = 0;
    const SceneObject* c = customer_.get();
    if (!c) return false;
    Vector3 aim = TargetBox(*c).center();
    const Vector3 feet = BotNavigator::Feet();
    struct Ranked {
        Vector3 p;
        float d;
    };
    std::vector<Ranked> found;
    // Four rings of 24 angles, 15 degrees apart, give up to 96 places at the height of the
    // player's feet.
    for (float r : {1.1f, 1.5f, 1.9f, 2.4f}) {
        for (int i = 0; i < kAngles; ++i) {
            float a = 2 * Mathf::PI * float(i) / float(kAngles);
            Vector3 p(aim.x + std::sin(a) * r, feet.y, aim.z + std::cos(a) * r);
            if (!ctx.legs.CanStand(p)) continue;
            found.push_back({p, Vector3::Distance(p, feet)});
        }
    }
    std::sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) { return a.d < b.d; });
    int checked = 0;
    for (const Ranked& f : found) {
        // Places are tried nearest first. Those with an arc but no path count towards the limit
        // too, so the search goes past ten only while no usable spot has been found.
        if (checked >= kBallisticChecks && !spots_.empty()) break;
        float pitch = 0;
        if (!SolvePitch(f.p, pitch)) continue;
        ++checked;
        if (ctx.legs.PathLength(f.p) < 0) continue;
        spots_.push_back(f.p);
    }
    return !spots_.empty();
}

BotTask::Status BotServeTask::Step(BotContext& ctx, float dt) {
    // Comes before the check for a held dish, because the hands are expected to be empty after the
    // throw.
    if (phase_ == Phase::Watch) {
        // The customer takes the dish by destroying it, and crosses it off.
        if (!dish_) {
            const SceneObject* c = customer_.get();
            const Customer* customer = c ? c->GetComponent<Customer>() : nullptr;
            // With one item done before the throw, a count of two means success. A customer who is
            // gone or can no longer be interacted with, or an order that could not be read at the
            // throw, also ends the task as done.
            if (!customer || doneBefore_ < 0 || DoneItems() > doneBefore_ || !customer->canInteract) return Status::Done;
            return Fail("the dish was gone before the customer took it");
        }
        if (++frames_ > 150) return Fail("the dish missed the customer");
        return Status::Running;
    }
    GrabObject* g = Held();
    if (!g) return Fail("no dish in the hands");
    if (!customer_) return Fail("the customer has gone");

    switch (phase_) {
    case Phase::Plan:
        ctx.hands.Stop();
        ctx.legs.Abandon();
        if (!PlanSpots(ctx)) return Fail("no place to throw from");
        phase_ = Phase::Walk;
        [[fallthrough]];
    case Phase::Walk: {
        BotNavigator::Result r = ctx.legs.Steer(ctx.hands, spots_[spot_], kArrive);
        if (r == BotNavigator::Result::Failed) {
            if (++spot_ >= spots_.size()) return Fail("cannot walk to a throwing place");
            return Status::Running;
        }
        if (r == BotNavigator::Result::Walking) return Status::Running;
        phase_ = Phase::Aim;
        frames_ = settled_ = 0;
        [[fallthrough]];
    }
    case Phase::Aim: {
        ctx.hands.Stop();
        // Solved anew each frame, since the player may stop up to 0.08 from the planned spot and
        // the target may move.
        if (!SolvePitch(BotNavigator::Feet(), pitch_)) {
            phase_ = Phase::Walk;
            if (++spot_ >= spots_.size()) return Fail("no clear throw");
            return Status::Running;
        }
        Vector3 d = TargetBox(*customer_).center() - BotNavigator::Eye();
        float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        float left = TurnTo(ctx, yaw, pitch_, 8);
        // Five steady frames in a row are needed, and one unsteady frame starts the count again.
        // After 120 frames the dish is thrown regardless.
        settled_ = left < 0.4f && HeldSettled() ? settled_ + 1 : 0;
        if (settled_ >= 5 || ++frames_ > 120) phase_ = Phase::Throw;
        return Status::Running;
    }
    case Phase::Throw:
        // The dish and the order count are noted before the click, as Watch needs both from before
        // the throw.
        dish_ = &g->gameObject();
        doneBefore_ = DoneItems();
        ctx.hands.Click(BotHands::Button::Interact);
        phase_ = Phase::Watch;
        frames_ = 0;
        return Status::Running;
    case Phase::Watch:
        break;
    }
    return Status::Running;
}
