#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

// Lets go of the held item over a point: stands where the hold point comes to hang just above
// it, waits for the item to hang still and drops it. Dropped into a station that catches what
// enters it, the item may fall from higher up, breakable or not. Thrown instead, the item flies
// straight at the point (how an egg is broken over the grill).
class GrabObject;

class BotPlaceTask : public BotTask {
public:
    // Here: no aiming at all, the hands simply let go where the player stands (the last resort).
    enum class Mode { Drop, Catch, Throw, Here };

    // `clearance`: how far above `point` the bottom of the item is let go.
    BotPlaceTask(const Vector3& point, Mode mode, std::string what, float clearance = 0.06f);
    // Any of `points`, the first that has a place to stand first.
    BotPlaceTask(std::vector<Vector3> points, Mode mode, std::string what, float clearance = 0.06f);
    std::string name() const override;

protected:
    Status Step(BotContext& ctx, float dt) override;

private:
    struct Pose {
        Vector3 feet;
        float yaw = 0;
        float pitch = 0;
    };
    enum class Phase { Plan, Walk, Aim, Release, After };
    bool PlanPoses(BotContext& ctx, const Vector3& point);
    // The released item has come to rest, been taken by a station, or gone.
    bool Landed() const;
    // The pitch at which the hold point, seen from an eye `eyeAbove` over the point, hangs
    // `drop` above it, and how far from the point the feet then stand.
    // The view that sends a throw from the hold point straight through `target`.
    static bool AimThrow(const Vector3& eye, const Vector3& target, const Vector3& hold, float& yaw, float& pitch, Vector3& from);
    static bool SolveDrop(float eyeAbove, float drop, const Vector3& hold, float& pitch, float& distance);

    std::vector<Vector3> points_;
    Vector3 point_;
    Mode mode_;
    Ref<GrabObject> released_;
    std::string what_;
    float clearance_;
    Phase phase_ = Phase::Plan;
    std::vector<Pose> poses_;
    size_t pose_ = 0;
    int settled_ = 0;
    int waited_ = 0;
    // Why poses were turned down, for the log.
    int blockedView_ = 0, blockedFall_ = 0, noFloor_ = 0;
};
