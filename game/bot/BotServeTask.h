#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

class SceneObject;

// Throws the held dish at a customer: finds a place with a clear throw, works out the pitch at
// which the dish lands on the customer, and throws. Done once the customer has taken the dish.
class BotServeTask : public BotTask {
public:
    // `mass`: the dish's own mass (while carried it weighs next to nothing).
    BotServeTask(SceneObject* customer, float mass);
    std::string name() const override;

protected:
    Status Step(BotContext& ctx, float dt) override;

private:
    enum class Phase { Plan, Walk, Aim, Throw, Watch };
    bool PlanSpots(BotContext& ctx);
    // The pitch that lands the dish on the customer from feet at `feet`; false when none does.
    bool SolvePitch(const Vector3& feet, float& pitch) const;
    float Speed() const;

    // Items of the order marked done, or -1 without an order to read.
    int DoneItems() const;

    Ref<SceneObject> customer_;
    float mass_;
    Ref<SceneObject> dish_;
    int doneBefore_ = 0;
    Phase phase_ = Phase::Plan;
    std::vector<Vector3> spots_;
    size_t spot_ = 0;
    float pitch_ = 0;
    int frames_ = 0;
    int settled_ = 0;
};
