/*
 * Carries a held tool to a target and works it there, one phase per stage: plan the standing
 * spots, walk to one, aim, hold the use button, then let go and check. A spot that cannot be
 * walked to or aimed from gives way to the next, and the task fails when they run out. The
 * caller's done_ test decides success; it can end the work early and has the last word in Finish.
 */
#include "game/bot/BotUseTask.h"

#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotNavigator.h"
#include "game/core/PlayerController.h"

namespace {
// How close to a spot the walk must end, in the units of the spot positions.
constexpr float kArrive = 0.08f;
constexpr int kMaxAimFrames = 90;
// How near the view has to be to a point before the button goes down and the rest counts.
constexpr float kOnPoint = 3;

// Whether the player's ray meets `target` or one of its parts.
bool PointsAt(const SceneObject* pointed, const SceneObject& target) {
    for (const Transform* t = pointed ? &pointed->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &target) return true;
    return false;
}
}  // namespace

// The test is called without a check for being empty, so it must hold a function, and whatever it
// refers to must outlive the task.
BotUseTask::BotUseTask(SceneObject* target, std::vector<Vector3> aim, Done done, std::string what, float holdSeconds)
    : target_(target), aim_(std::move(aim)), done_(std::move(done)), what_(std::move(what)), holdSeconds_(holdSeconds) {
    timeout = 20;
}

std::string BotUseTask::name() const { return what_; }

// Falls back to the target's middle when no points were given or the index has run past the last.
Vector3 BotUseTask::AimPoint() const {
    if (point_ < aim_.size()) return aim_[point_];
    return target_ ? Middle(*target_) : Vector3::zero;
}

BotTask::Status BotUseTask::Step(BotContext& ctx, float dt) {
    PlayerController* player = PlayerController::instance;
    // Handled before the checks on hands and target, because the use may have consumed either one
    // and the result should still be judged.
    if (phase_ == Phase::Finish) {
        ctx.hands.Hold(BotHands::Button::Use, false);
        // The result is read on the fourth frame after the release, which gives the effect time to
        // show.
        return ++frames_ > 3 ? (done_() ? Status::Done : Fail("using the tool at it changed nothing")) : Status::Running;
    }
    if (!player || !player->hasGrabObj()) return Fail("nothing in the hands");
    SceneObject* target = target_.get();
    if (!target) return Fail("it is gone");

    switch (phase_) {
    case Phase::Plan:
        // The goal may hold already, and then no walk is needed.
        if (done_()) return Status::Done;
        ctx.legs.Abandon();
        // The spots are chosen for the first point alone; later points are worked from the same
        // place.
        spots_ = PointingSpots(ctx, *target, aim_.empty() ? nullptr : &aim_[0]);
        spot_ = 0;
        if (spots_.empty()) return Fail("no place to reach " + target->name + " from");
        phase_ = Phase::Walk;
        [[fallthrough]];
    case Phase::Walk: {
        BotNavigator::Result r = ctx.legs.Steer(ctx.hands, spots_[spot_], kArrive);
        if (r == BotNavigator::Result::Failed) {
            // The next spot is tried in the following frame; the walk starts over from wherever
            // the bot stopped.
            if (++spot_ >= spots_.size()) return Fail("cannot walk to " + target->name);
            return Status::Running;
        }
        if (r == BotNavigator::Result::Walking) return Status::Running;
        phase_ = Phase::Aim;
        frames_ = 0;
        [[fallthrough]];
    }
    case Phase::Aim: {
        ctx.hands.Stop();
        float left = LookTowards(ctx, AimPoint());
        // Both tests count: the ray can meet the target while the view is still far from the
        // chosen point, and the view can be on the point with something else in front.
        if (PointsAt(Pointed(), *target) && left < kOnPoint) {
            phase_ = Phase::Use;
            frames_ = 0;
            held_ = 0;
            ctx.hands.Hold(BotHands::Button::Use, true);
        } else if (++frames_ > kMaxAimFrames) {
            // After more than 90 frames without a good aim this spot is given up; frames_ is
            // zeroed again on arrival at the next.
            phase_ = Phase::Walk;
            if (++spot_ >= spots_.size()) return Fail("cannot point at " + target->name);
        }
        return Status::Running;
    }
    case Phase::Use: {
        // Slowly, so that the aim rests on each point as a steady hand's would.
        float left = LookTowards(ctx, AimPoint(), 2);
        // Only time spent on the point counts, so the swing from one point to the next does not
        // use up the hold.
        if (left < kOnPoint) held_ += dt;
        if (done_()) {
            phase_ = Phase::Finish;
        } else if (held_ >= holdSeconds_) {
            held_ = 0;
            // No points still means one round, at the middle. With two points and 2.5 seconds
            // each, point_ becomes 1 after the first hold and the second hold leads to Finish.
            if (++point_ >= std::max<size_t>(aim_.size(), 1)) phase_ = Phase::Finish;
        }
        if (phase_ == Phase::Finish) {
            frames_ = 0;
            // The button goes up in the same frame as the change of phase, and the frame count
            // starts from zero for the wait in Finish.
            ctx.hands.Hold(BotHands::Button::Use, false);
        }
        return Status::Running;
    }
    case Phase::Finish:
        break;
    }
    return Status::Running;
}
