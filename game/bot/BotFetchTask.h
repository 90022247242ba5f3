#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

class Interactable;

// Takes something into the empty hands: walks to where it can be pointed at, looks at it and
// presses it. A grab object comes into the hands itself; a box hands out a fresh item. Given a
// test of its own, it presses anything (a guest, a telephone) and is done once the test holds.
class BotFetchTask : public BotTask {
public:
    using Pressed = std::function<bool()>;
    explicit BotFetchTask(Interactable* target, Pressed pressed = {});
    std::string name() const override;

protected:
    Status Step(BotContext& ctx, float dt) override;

private:
    enum class Phase { Plan, Walk, Aim, Press, Confirm };
    Ref<Interactable> target_;
    Pressed pressed_;
    std::string targetName_;
    Phase phase_ = Phase::Plan;
    std::vector<Vector3> spots_;
    size_t spot_ = 0;
    Vector3 plannedAt_;
    int waitFrames_ = 0;
    int aimFrames_ = 0;
    int presses_ = 0;
};
