/*
 * Aims a carried object at a moving target and clicks to throw it. Each frame Step estimates the
 * target's velocity from its last position, leads it by the flight time, and turns the view to the
 * pitch PitchFor computes. The click goes out once the aim has been steady, in range and
 * unobstructed for enough frames in a row. After that Step waits for the object to leave the
 * hands, which ends the task, and aims again if it has not.
 */
#include "game/bot/BotThrowTask.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"

namespace {
// Degrees of aim left at which the throw goes.
constexpr float kSteadyAngle = 1.5f;
constexpr int kSteadyFrames = 2;

GrabObject* Held() {
    PlayerController* p = PlayerController::instance;
    return p ? p->getGrabObj() : nullptr;
}

// Climbs from the object to its ancestors, so a hit on any child collider counts as a hit on the
// root; a null object gives false.
bool Within(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parentObject())
        if (o == &root) return true;
    return false;
}
}  // namespace

// Step divides by the mass, so one that is zero or negative is replaced by 0.2.
BotThrowTask::BotThrowTask(SceneObject* target, float mass) : target_(target), mass_(mass > 0 ? mass : 0.2f) { timeout = 12; }

std::string BotThrowTask::name() const { return "throw at " + (target_ ? target_->name : std::string("the target")); }

// Solves the projectile equation for the launch angle and negates it, since downward pitch is
// positive here. At speed 10, gravity 9.81, 4 metres away and level, the root is about 8460 and
// the result about -11.6, a little upwards.
float BotThrowTask::PitchFor(const Vector3& from, const Vector3& to, float speed) {
    const Vector3 d = to - from;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float g = std::fabs(Physics::gravity.y);
    const float v2 = speed * speed;
    const float root = v2 * v2 - g * (g * flat * flat + 2 * d.y * v2);
    // A negative root means the speed is too low to arrive. The other two tests keep g * flat from
    // dividing by nearly zero.
    if (flat < 1e-3f || g < 1e-6f || root < 0) return -std::atan2(d.y, flat) * Mathf::Rad2Deg;
    // The low arc: the quicker of the two that arrive.
    return -std::atan((v2 - std::sqrt(root)) / (g * flat)) * Mathf::Rad2Deg;
}

bool BotThrowTask::ClearShot(const Vector3& aim) const {
    const SceneObject* target = target_.get();
    if (!target) return false;
    const Vector3 eye = BotNavigator::Eye();
    const Vector3 d = aim - eye;
    const float len = d.magnitude();
    if (len < 1e-3f) return true;
    const GrabObject* held = Held();
    const PlayerController* player = PlayerController::instance;
    // The first hit that is not skipped decides, so the hits must come nearest first. The ray runs
    // 0.3 past the aim to meet a surface just behind it.
    for (const RaycastHit& h : Physics::RaycastAll(eye, d / len, len + 0.3f, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
        const SceneObject* o = &h.collider->gameObject();
        if (Within(o, *target)) return true;
        const bool mine = (held && o == &held->gameObject()) || (player && o == &player->gameObject());
        const Rigidbody* body = h.collider->attachedRigidbody();
        // The player, the held object and loose bodies are passed over; anything fixed or
        // kinematic blocks the throw.
        if (mine || (body && !body->isKinematic)) continue;
        return false;
    }
    return false;
}

BotTask::Status BotThrowTask::Step(BotContext& ctx, float dt) {
    GrabObject* held = Held();
    SceneObject* target = target_.get();
    // Empty hands mean success only after a click. This comes before the target check, so a target
    // that vanishes once hit does not turn the throw into a failure.
    if (!held) return thrown_ ? Status::Done : Fail("nothing in the hands to throw");
    // The click lands in the next frame's input; a throw that did not happen is tried again.
    if (thrown_ && ++sinceClick_ < 10) return Status::Running;
    // Ten frames after the click the object is still held. The steady count is kept, so one more
    // good frame clicks again.
    thrown_ = false;
    if (!target || !target->activeInHierarchy()) return Fail("the target has gone");
    ctx.hands.Stop();
    ctx.legs.Abandon();

    const Vector3 body = BotKitchen::Bounds(*target, false).center();
    // The first frame has no earlier position, so the target is taken as standing still. Later, a
    // target 4 metres away walking at 1.5 is led by 0.6 metres for a throw of speed 10.
    const Vector3 velocity = seen_ && dt > 0 ? (body - last_) / dt : Vector3::zero;
    last_ = body;
    seen_ = true;
    // A throwForce of 100 and a mass of 0.2 give 100 * 0.02 / 0.2 = 10.
    const float speed = held->throwForce * 0.02f / mass_;
    const Vector3 eye = BotNavigator::Eye();
    // Where the target will be when the throw gets there.
    const Vector3 aim = body + velocity * (Vector3::Distance(eye, body) / std::max(speed, 1.0f));
    const Vector3 d = aim - eye;
    const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    const float left = TurnTo(ctx, yaw, PitchFor(eye, aim, speed), 20);

    const bool inRange = Vector3::Distance(eye, aim) < kRange;
    // One bad frame starts the count again. The ray test stands last, so it runs only when angle
    // and range already fit.
    steady_ = left < kSteadyAngle && inRange && ClearShot(aim) ? steady_ + 1 : 0;
    if (steady_ >= kSteadyFrames) {
        ctx.hands.Click(BotHands::Button::Interact);
        thrown_ = true;
        sinceClick_ = 0;
    }
    return Status::Running;
}
