/*
 * Puts the held item onto a point by choosing a place to stand and a view angle from which it
 * drops or flies there. Step runs through planning, walking, aiming, releasing and waiting for the
 * item to rest. PlanPoses turns a target into a ranked list of poses in poses_; when the walk to
 * one fails, Step moves on to the next. The pose found for a point stays tied to point_, which the
 * aim uses again after the walk.
 */
#include "game/bot/BotPlaceTask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

namespace {
// The pitches a throw is aimed over, in degrees.
constexpr float kThrowPitchFrom = -30, kThrowPitchTo = 85, kThrowPitchStep = 0.25f;
// Aiming corrects the yaw after the walk but not the distance, so in a drop this is about how far
// the item may hang short of or past the point.
constexpr float kArrive = 0.06f;
constexpr int kAngles = 24;
// A path search costs far more than a straight distance, so just the nearest few stands get one.
constexpr int kPathChecks = 6;
constexpr int kSettleFrames = 5;
// After this many frames of aiming the item is released even if it still swings.
constexpr int kMaxSettleWait = 100;
constexpr size_t kMaxPoints = 16;

GrabObject* Held() {
    PlayerController* p = PlayerController::instance;
    return p ? p->getGrabObj() : nullptr;
}

// Whether the segment passes nothing solid but what it is meant to reach.
// With `overDish`, the dish being dropped onto (a base and what is fixed to it) is no obstacle.
bool Clear(const Vector3& a, const Vector3& b, const GrabObject* carried, bool overDish = false) {
    Vector3 d = b - a;
    float len = d.magnitude();
    // Too short to have a direction, and dividing by the length would blow up.
    if (len < 1e-4f) return true;
    PlayerController* p = PlayerController::instance;
    // All hits are needed: the nearest may be something ignored below, with a wall behind it. The
    // carried item, the player and bodies moved by physics do not count.
    for (const RaycastHit& h : Physics::RaycastAll(a, d / len, len, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
        const SceneObject* o = &h.collider->gameObject();
        if (carried && o == &carried->gameObject()) continue;
        if (p && o == &p->gameObject()) continue;
        Rigidbody* rb = h.collider->attachedRigidbody();
        if (rb && !rb->isKinematic) continue;
        if (overDish && o->GetComponentInParent<GrabObject>()) continue;
        return false;
    }
    return true;
}
}  // namespace

BotPlaceTask::BotPlaceTask(const Vector3& point, Mode mode, std::string what, float clearance)
    : BotPlaceTask(std::vector<Vector3>{point}, mode, std::move(what), clearance) {}

// The points are tried in the order given, so the preferred one belongs first.
BotPlaceTask::BotPlaceTask(std::vector<Vector3> points, Mode mode, std::string what, float clearance)
    : points_(std::move(points)), mode_(mode), what_(std::move(what)), clearance_(clearance) {
    timeout = 20;
    if (!points_.empty()) point_ = points_.front();
}

bool BotPlaceTask::Landed() const {
    GrabObject* g = released_.get();
    // An item that is gone, switched off or no longer to be handled has nothing left to wait for.
    if (!g || !g->canInteract || !g->gameObject().activeInHierarchy()) return true;
    Rigidbody* rb = g->getMyRb();
    // An item just let go is almost still too, so Step lets six frames pass before it asks.
    return !rb || rb->isKinematic || (rb->velocity().magnitude() < 0.05f && rb->angularVelocity().magnitude() < 0.5f);
}

std::string BotPlaceTask::name() const {
    if (mode_ == Mode::Here) return "let go of " + what_;
    return std::string(mode_ == Mode::Throw ? "throw" : "drop") + " onto " + what_;
}

// Sweeps the pitch until the hold point, turned with the view, is `drop` above the target, and
// gives how far ahead of the player it then hangs. With the eye 0.8 above the target, a hold
// offset of 1 straight ahead and a drop of 0.3, the sine has to be 0.5: pitch 30, distance 0.87.
bool BotPlaceTask::SolveDrop(float eyeAbove, float drop, const Vector3& hold, float& pitch, float& distance) {
    float bestErr = 1e9f;
    for (float p = -40; p <= 84; p += 0.25f) {
        float r = p * Mathf::Deg2Rad;
        float v = eyeAbove + (-hold.z * std::sin(r) + hold.y * std::cos(r));
        float err = std::fabs(v - drop);
        if (err < bestErr) {
            bestErr = err;
            pitch = p;
            distance = hold.z * std::cos(r) + hold.y * std::sin(r);
        }
    }
    // Fails when no pitch brings the item to that height, or when it would hang over the player's
    // own feet.
    return bestErr < 0.01f && distance > 0.05f;
}

// Looks for the pitch at which a straight line from the hold point along the view passes through
// the target; the fall during the flight is not counted. The hold point moves with the pitch, so
// the angle from the eye alone would miss.
bool BotPlaceTask::AimThrow(const Vector3& eye, const Vector3& target, const Vector3& hold, float& yaw, float& pitch,
                            Vector3& from) {
    Vector3 d = target - eye;
    yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    float best = 1e9f;
    // Quaternion::Euler(p, yaw, 0) term by term, with the turns that do not change along the
    // sweep made once: a plan tries dozens of stands, each sweeping 461 pitches.
    static const std::vector<Quaternion> pitches = [] {
        std::vector<Quaternion> out;
        for (float p = kThrowPitchFrom; p <= kThrowPitchTo; p += kThrowPitchStep) out.push_back(Quaternion::AngleAxis(p, Vector3::right));
        return out;
    }();
    static const Quaternion noRoll = Quaternion::AngleAxis(0, Vector3::forward);
    const Quaternion turn = Quaternion::AngleAxis(yaw, Vector3::up);
    size_t step = 0;
    // Has to run over the same pitches as the table above, or `step` would pick the wrong entry or
    // run past its end.
    for (float p = kThrowPitchFrom; p <= kThrowPitchTo; p += kThrowPitchStep, ++step) {
        Quaternion r = turn * pitches[step] * noRoll;
        Vector3 start = eye + r * hold;
        Vector3 fwd = r * Vector3::forward;
        Vector3 to = target - start;
        float along = Vector3::Dot(to, fwd);
        // The target must lie ahead of the hold point; the line extended backwards would fit as
        // well.
        if (along <= 0.05f) continue;
        // How far the line passes beside the target, measured at right angles to it.
        float off = (to - fwd * along).magnitude();
        if (off < best) best = off, pitch = p, from = start;
    }
    return best < 0.01f;
}

// False when no stand for this point can be used. It overwrites point_ and the poses, so Step must
// stop at the first point that succeeds.
bool BotPlaceTask::PlanPoses(BotContext& ctx, const Vector3& point) {
    point_ = point;
    poses_.clear();
    pose_ = 0;
    const Vector3 feet = BotNavigator::Feet();
    const float eyeH = EyeHeight();
    const Vector3 hold = HoldOffset();
    GrabObject* carried = Held();
    float half = 0.05f;
    if (carried) {
        Vector3 e = BotKitchen::Bounds(carried->gameObject(), false).extents();
        // The largest half size, because the item may hang turned any way and must still clear the
        // surface.
        half = std::max({e.x, e.y, e.z});
    }
    struct Ranked {
        Pose pose;
        float d;
    };
    std::vector<Ranked> found;
    const bool breakable = carried && carried->breakable;
    if (mode_ != Mode::Throw) {
        std::vector<float> clearances = {clearance_};
        // Where the low drop has no place to stand, what cannot break, or is caught, falls further.
        for (float extra : {0.08f, 0.16f, 0.28f, 0.4f, 0.55f, 0.7f})
            if (mode_ == Mode::Catch || !breakable || extra <= 0.08f) clearances.push_back(clearance_ + extra);
        // Goes from the lowest drop upward and stops at the first height that yields a stand, so
        // an item falls no further than it has to.
        for (float c : clearances) {
            float pitch = 0, dist = 0;
            float eyeAbove = feet.y + eyeH - point_.y;
            if (!SolveDrop(eyeAbove, half + c, hold, pitch, dist)) continue;
            for (int i = 0; i < kAngles; ++i) {
                float a = 360.0f * float(i) / float(kAngles);
                Vector3 dir(std::sin(a * Mathf::Deg2Rad), 0, std::cos(a * Mathf::Deg2Rad));
                // Steps back from the point against the view: at 90 degrees the view runs along +x
                // and the stand is at x - dist.
                Vector3 stand(point_.x - dir.x * dist, feet.y, point_.z - dir.z * dist);
                Vector3 eye = stand + Vector3(0, eyeH, 0);
                Vector3 holdAt = Vector3(point_.x, point_.y + half + c, point_.z);
                // The three counters feed the failure message. A stand is counted under the first
                // test it fails, and the counts add up over all points tried.
                if (!Clear(eye, holdAt, carried)) {
                    ++blockedView_;
                    continue;
                }
                // Ends 0.02 above the point so that the surface the item is meant for does not
                // count as in the way.
                if (!Clear(holdAt, point_ + Vector3(0, 0.02f, 0), carried, mode_ == Mode::Catch)) {
                    ++blockedFall_;
                    continue;
                }
                if (!ctx.legs.CanStand(stand)) {
                    ++noFloor_;
                    continue;
                }
                found.push_back({{stand, a, pitch}, Vector3::Distance(stand, feet) + c * 4});
            }
            if (!found.empty()) break;
        }
    } else {
        // Unlike the drop, all four distances are gathered before ranking, so a farther stand can
        // win if it is nearer to the player.
        for (float r : {0.7f, 0.9f, 1.1f, 1.4f}) {
            for (int i = 0; i < kAngles; ++i) {
                float a = 360.0f * float(i) / float(kAngles);
                Vector3 dir(std::sin(a * Mathf::Deg2Rad), 0, std::cos(a * Mathf::Deg2Rad));
                Vector3 stand(point_.x - dir.x * r, feet.y, point_.z - dir.z * r);
                // Standing first: it is cheaper than the sweep of the aim, which a place without
                // room for the player does not need.
                if (!ctx.legs.CanStand(stand)) continue;
                Vector3 eye = stand + Vector3(0, eyeH, 0);
                float yaw = 0, pitch = 0;
                Vector3 from;
                if (!AimThrow(eye, point_, hold, yaw, pitch, from)) continue;
                if (!Clear(eye, from, carried) || !Clear(from, point_ + Vector3(0, 0.02f, 0), carried)) continue;
                found.push_back({{stand, yaw, pitch}, Vector3::Distance(stand, feet)});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) { return a.d < b.d; });
    // The nearest stands trade their straight distance for the length of the way; one without a
    // way gets 1e6 and falls to the 1e5 cut below. The others keep the straight distance and stay
    // as fallbacks, and may move ahead of a checked stand whose way turned out long.
    for (size_t i = 0; i < found.size() && i < size_t(kPathChecks); ++i) {
        float len = ctx.legs.PathLength(found[i].pose.feet);
        found[i].d = len < 0 ? 1e6f : len + (found[i].d - Vector3::Distance(found[i].pose.feet, feet));
    }
    std::stable_sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) { return a.d < b.d; });
    for (const Ranked& r : found)
        if (r.d < 1e5f) poses_.push_back(r.pose);
    return !poses_.empty();
}

BotTask::Status BotPlaceTask::Step(BotContext& ctx, float dt) {
    PlayerController* player = PlayerController::instance;
    if (!player) return Fail("there is no player");
    // Comes before the test for empty hands, because here empty hands are what is hoped for.
    if (phase_ == Phase::After) {
        ++waited_;
        // The item may take up to 12 frames to leave the hands. Once it has, the wait ends at rest
        // or after 90 frames, even if it still rolls.
        if (Held()) return waited_ > 12 ? Fail("the item did not leave the hands") : Status::Running;
        // Decide nothing about it while it is still falling.
        return (waited_ >= 6 && Landed()) || waited_ > 90 ? Status::Done : Status::Running;
    }
    if (!Held()) return Fail("nothing in the hands");

    switch (phase_) {
    case Phase::Plan:
        ctx.hands.Stop();
        ctx.legs.Abandon();
        // Letting go on the spot needs no pose, so walking and aiming are skipped and poses_ stays
        // unused.
        if (mode_ == Mode::Here) {
            phase_ = Phase::Release;
            return Status::Running;
        }
        {
            bool planned = false;
            for (size_t i = 0; i < points_.size() && i < kMaxPoints && !planned; ++i) planned = PlanPoses(ctx, points_[i]);
            if (!planned) {
                char at[160];
                Vector3 f = points_.empty() ? Vector3::zero : points_.front();
                std::snprintf(at, sizeof at, " (%zu places, the first at (%.2f, %.2f, %.2f); in view %d, fall %d, floor %d)",
                              points_.size(), f.x, f.y, f.z, blockedView_, blockedFall_, noFloor_);
                return Fail("no place to stand over " + what_ + at);
            }
        }
        phase_ = Phase::Walk;
        [[fallthrough]];
    case Phase::Walk: {
        const Pose& pose = poses_[pose_];
        BotNavigator::Result r = ctx.legs.Steer(ctx.hands, pose.feet, kArrive);
        if (r == BotNavigator::Result::Failed) {
            // The next pose is taken up in the next frame; its path is planned anew because Steer
            // dropped the old one.
            if (++pose_ >= poses_.size()) return Fail("cannot walk to " + what_);
            return Status::Running;
        }
        if (r == BotNavigator::Result::Walking) {
            // Tilt the view on the way; the yaw belongs to the walk.
            ctx.hands.Turn(0, Mathf::Clamp(pose.pitch - BotNavigator::Pitch(), -6.0f, 6.0f));
            return Status::Running;
        }
        phase_ = Phase::Aim;
        settled_ = 0;
        // The same counter serves the wait in Aim and the one in After, so it is cleared on
        // entering each.
        waited_ = 0;
        [[fallthrough]];
    }
    case Phase::Aim: {
        ctx.hands.Stop();
        const Pose& pose = poses_[pose_];
        // Face the point from where the body really stopped.
        Vector3 d = point_ - BotNavigator::Eye();
        // A drop keeps the planned pitch, since the height of the hold point does not depend on
        // where the body stopped.
        float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg, pitch = pose.pitch;
        Vector3 from;
        // A throw is solved again from the real eye position. The result is not tested: the
        // closest pitch found is used, or the planned one if the target is ahead at no pitch.
        if (mode_ == Mode::Throw) AimThrow(BotNavigator::Eye(), point_, HoldOffset(), yaw, pitch, from);
        float left = TurnTo(ctx, yaw, pitch, 8);
        bool still = left < 0.4f && HeldSettled();
        // The view must be on target and the item quiet for five frames in a row; one restless
        // frame starts the count again.
        settled_ = still ? settled_ + 1 : 0;
        if (settled_ >= kSettleFrames || ++waited_ > kMaxSettleWait) phase_ = Phase::Release;
        return Status::Running;
    }
    case Phase::Release:
        // Noted before the click, since afterwards the hands are empty and Landed would have no
        // item to watch.
        released_ = Held();
        ctx.hands.Click(mode_ == Mode::Throw ? BotHands::Button::Interact : BotHands::Button::Drop);
        phase_ = Phase::After;
        waited_ = 0;
        return Status::Running;
    case Phase::After:
        break;
    }
    return Status::Running;
}
