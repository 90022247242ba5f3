#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

class Bun;

// Squeezes the held sauce bottle at a bun: points at the bun and keeps the use button down
// until the bun has that sauce.
class BotSauceTask : public BotTask {
public:
    BotSauceTask(Bun* bun, int sauce);
    std::string name() const override;

protected:
    Status Step(BotContext& ctx, float dt) override;

private:
    enum class Phase { Plan, Walk, Aim, Squeeze, Finish };
    bool Sauced() const;

    Ref<Bun> bun_;
    int sauce_;
    Phase phase_ = Phase::Plan;
    std::vector<Vector3> spots_;
    size_t spot_ = 0;
    int frames_ = 0;
};
