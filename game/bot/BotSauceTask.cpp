/*
 * Walks to a spot from which the bun can be pointed at, aims, and holds the use button until the
 * bun reports the sauce. Step runs once per tick and phase_ carries the progress between calls;
 * Plan and Walk fall through, so one call can pass several phases. A spot that cannot be walked to
 * or aimed from gives way to the next in spots_, and the task fails when they run out.
 */
#include "game/bot/BotSauceTask.h"

#include "engine/scene/SceneObject.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotNavigator.h"
#include "game/bot/BotRecipe.h"
#include "game/core/PlayerController.h"
#include "game/kitchen/Bun.h"

namespace {
constexpr float kArrive = 0.08f;
// A bun takes 41 frames of aiming; this is plenty more.
constexpr int kMaxSqueezeFrames = 150;
constexpr int kMaxAimFrames = 90;
}  // namespace

BotSauceTask::BotSauceTask(Bun* bun, int sauce) : bun_(bun), sauce_(sauce) { timeout = 20; }

std::string BotSauceTask::name() const { return sauce_ == BotRecipe::Ketchup ? "squeeze ketchup" : "squeeze mustard"; }

bool BotSauceTask::Sauced() const {
    Bun* bun = bun_.get();
    if (!bun) return false;
    return sauce_ == BotRecipe::Ketchup ? bun->hasKetchup : bun->hasMustard;
}

BotTask::Status BotSauceTask::Step(BotContext& ctx, float dt) {
    PlayerController* player = PlayerController::instance;
    Bun* bun = bun_.get();
    // Handled before the checks below, so the outcome no longer depends on the bottle still being
    // held. The button stays up for three running frames and the fourth gives the verdict.
    if (phase_ == Phase::Finish) {
        ctx.hands.Hold(BotHands::Button::Use, false);
        return ++frames_ > 3 ? (Sauced() ? Status::Done : Fail("the sauce did not take")) : Status::Running;
    }
    if (!player || !player->hasGrabObj()) return Fail("no bottle in the hands");
    if (!bun) return Fail("the bun is gone");
    const SceneObject& obj = bun->gameObject();

    switch (phase_) {
    case Phase::Plan:
        // A bun that already has the sauce needs no walk.
        if (Sauced()) return Status::Done;
        ctx.legs.Abandon();
        spots_ = PointingSpots(ctx, obj);
        spot_ = 0;
        if (spots_.empty()) return Fail("no place to reach the bun from");
        phase_ = Phase::Walk;
        [[fallthrough]];
    case Phase::Walk: {
        BotNavigator::Result r = ctx.legs.Steer(ctx.hands, spots_[spot_], kArrive);
        if (r == BotNavigator::Result::Failed) {
            if (++spot_ >= spots_.size()) return Fail("cannot walk to the bun");
            return Status::Running;
        }
        if (r == BotNavigator::Result::Walking) return Status::Running;
        phase_ = Phase::Aim;
        frames_ = 0;
        [[fallthrough]];
    }
    case Phase::Aim: {
        ctx.hands.Stop();
        float left = LookTowards(ctx, Middle(obj));
        // Both tests matter: the ray must meet this bun and not something in front of it, and the
        // turn must be nearly finished.
        if (Pointed() == &obj && left < 4) {
            phase_ = Phase::Squeeze;
            frames_ = 0;
            ctx.hands.Hold(BotHands::Button::Use, true);
        } else if (++frames_ > kMaxAimFrames) {
            phase_ = Phase::Walk;
            if (++spot_ >= spots_.size()) return Fail("cannot point at the bun");
        }
        return Status::Running;
    }
    case Phase::Squeeze:
        LookTowards(ctx, Middle(obj), 2);
        // Running out of frames also leads to Finish, which then decides by the bun's own flag
        // whether it worked.
        if (Sauced() || ++frames_ > kMaxSqueezeFrames) {
            phase_ = Phase::Finish;
            frames_ = 0;
            ctx.hands.Hold(BotHands::Button::Use, false);
        }
        return Status::Running;
    case Phase::Finish:
        break;
    }
    return Status::Running;
}
