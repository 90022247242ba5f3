#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

class SceneObject;

// Throws the held object at someone coming for the player: stands its ground, keeps the view on
// where the target will be when the throw arrives, and throws hard once the way is clear and the
// target is in range. Done once the object has left the hands.
class BotThrowTask : public BotTask {
public:
    // `mass`: the object's own mass (while carried it weighs next to nothing).
    BotThrowTask(SceneObject* target, float mass);
    std::string name() const override;

    // Farthest throw the bot tries, in metres.
    static constexpr float kRange = 4.5f;
    // The downward pitch, in degrees, that sends an object leaving at `from` with `speed` to
    // `to`; the straight line when the throw cannot reach.
    static float PitchFor(const Vector3& from, const Vector3& to, float speed);

protected:
    Status Step(BotContext& ctx, float dt) override;

private:
    // Whether a straight line from the eye to `aim` meets the target before anything else.
    bool ClearShot(const Vector3& aim) const;

    Ref<SceneObject> target_;
    float mass_;
    Vector3 last_;
    bool seen_ = false;
    int steady_ = 0;
    bool thrown_ = false;
    int sinceClick_ = 0;
};
