/*
 * Runs a small state machine that brings the player to a target and presses it. Step goes through
 * Plan, Walk, Aim, Press and Confirm, moving by the context's legs and hands. A press without
 * effect goes back to Aim, a target that moved goes back to Plan, and a blocked view goes on to
 * the next of the spots that Plan collected.
 */
#include "game/bot/BotFetchTask.h"

#include <cstdio>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/core/Interactable.h"
#include "game/core/PlayerController.h"

namespace {
constexpr float kArrive = 0.08f;
// A target that moves this far since the walk was planned gets a new plan.
constexpr float kMovedTooFar = 0.25f;
constexpr int kAimFramesMax = 90;
constexpr int kMaxPresses = 3;
}  // namespace

BotFetchTask::BotFetchTask(Interactable* target, Pressed pressed) : target_(target), pressed_(std::move(pressed)) {
    timeout = 25;
    // The name is copied now so that messages can still give it once the target is gone.
    if (target) targetName_ = target->gameObject().name;
}

std::string BotFetchTask::name() const { return (pressed_ ? "press " : "fetch ") + targetName_; }

BotTask::Status BotFetchTask::Step(BotContext& ctx, float dt) {
    PlayerController* player = PlayerController::instance;
    if (!player) return Fail("there is no player");
    // Confirm comes before the checks below, because a press that worked may fill the hands or
    // remove the target, and both would count as failures there.
    if (phase_ == Phase::Confirm) {
        if (pressed_ ? pressed_() : player->hasGrabObj()) return Status::Done;
        // The ninth check without a result gives up on this press; after the third such press the
        // task fails. Planning again does not reset presses_.
        if (++waitFrames_ > 8) {
            if (++presses_ >= kMaxPresses) return Fail("pressing " + targetName_ + " gave nothing");
            phase_ = Phase::Aim;
            aimFrames_ = 0;
        }
        return Status::Running;
    }
    if (!pressed_ && player->hasGrabObj()) return Fail("the hands are full");
    Interactable* target = target_.get();
    if (!target || !target->gameObject().activeInHierarchy()) return Fail(targetName_ + " is gone");
    if (!target->canInteract) return Fail(targetName_ + " cannot be taken now");
    const SceneObject& obj = target->gameObject();
    Vector3 where = obj.transform().position();

    if (phase_ != Phase::Plan && Vector3::Distance(where, plannedAt_) > kMovedTooFar) phase_ = Phase::Plan;

    switch (phase_) {
    case Phase::Plan:
        ctx.hands.Stop();
        ctx.legs.Abandon();
        spots_ = PointingSpots(ctx, obj);
        spot_ = 0;
        plannedAt_ = where;
        if (spots_.empty()) {
            char at[64];
            std::snprintf(at, sizeof at, " at (%.2f, %.2f, %.2f) on layer %d", where.x, where.y, where.z, obj.layer());
            return Fail("no place to reach " + targetName_ + " from" + at);
        }
        phase_ = Phase::Walk;
        [[fallthrough]];
    case Phase::Walk: {
        // Look roughly at it on the way, so the last turn is short.
        BotNavigator::Result r = ctx.legs.Steer(ctx.hands, spots_[spot_], kArrive);
        if (r == BotNavigator::Result::Failed) {
            if (++spot_ >= spots_.size()) return Fail("cannot walk to " + targetName_);
            return Status::Running;
        }
        if (r == BotNavigator::Result::Walking) return Status::Running;
        phase_ = Phase::Aim;
        aimFrames_ = 0;
        [[fallthrough]];
    }
    case Phase::Aim: {
        ctx.hands.Stop();
        Vector3 aim = Middle(obj);
        float left = LookTowards(ctx, aim);
        SceneObject* pointed = Pointed();
        if (pointed == &obj && left < 6) {
            phase_ = Phase::Press;
            return Status::Running;
        }
        // The count stays above the limit here; Walk sets it back to 0 on reaching the next spot.
        if (++aimFrames_ > kAimFramesMax) {
            // Something is in the way from here: try the next place.
            phase_ = Phase::Walk;
            if (++spot_ >= spots_.size()) return Fail("cannot point at " + targetName_);
        }
        return Status::Running;
    }
    case Phase::Press:
        // A frame has passed since Aim, so the pointing is tested again; otherwise the click could
        // land on something that came in between.
        if (Pointed() != &obj) {
            phase_ = Phase::Aim;
            return Status::Running;
        }
        ctx.hands.Click(BotHands::Button::Interact);
        phase_ = Phase::Confirm;
        waitFrames_ = 0;
        return Status::Running;
    case Phase::Confirm:
        break;
    }
    return Status::Running;
}
