#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

class SceneObject;

// Works the held tool at something: walks to where it can point at it, aims at one of its points
// and keeps the use button down until the test holds (a bun has its sauce, a container has
// scooped the basket, a pancake lies where the batter went), or for as long as the tool needs
// the aim to rest.
class BotUseTask : public BotTask {
public:
    using Done = std::function<bool()>;
    // `aim`: the points of `target` to work at, in turn (its middle when empty); each is held
    // until `done` or `holdSeconds` have passed.
    BotUseTask(SceneObject* target, std::vector<Vector3> aim, Done done, std::string what, float holdSeconds = 2.5f);
    std::string name() const override;

protected:
    Status Step(BotContext& ctx, float dt) override;

private:
    enum class Phase { Plan, Walk, Aim, Use, Finish };
    Vector3 AimPoint() const;

    Ref<SceneObject> target_;
    std::vector<Vector3> aim_;
    size_t point_ = 0;
    Done done_;
    std::string what_;
    float holdSeconds_;
    Phase phase_ = Phase::Plan;
    std::vector<Vector3> spots_;
    size_t spot_ = 0;
    int frames_ = 0;
    float held_ = 0;
};
