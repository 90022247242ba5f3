#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

class BotHands;
class BotKitchen;
class BotNavigator;
class Collider;
class SceneObject;

// What a task works with: the bot's hands, its legs and its view of the kitchen.
struct BotContext {
    BotHands& hands;
    BotNavigator& legs;
    BotKitchen& kitchen;
};

// One step of the bot's work (fetch this, put it there, squeeze that), run a frame at a time
// as a small state machine until it is done or gives up.
class BotTask {
public:
    enum class Status { Running, Done, Failed };

    virtual ~BotTask() = default;
    Status Tick(BotContext& ctx, float dt);
    virtual std::string name() const = 0;
    // Why the task gave up, for the log.
    const std::string& failure() const { return failure_; }
    bool started = false;
    // The player's hold point in the camera's space.
    static Vector3 HoldOffset();
    // What the task is for, for the log.
    std::string reason;

protected:
    virtual Status Step(BotContext& ctx, float dt) = 0;
    Status Fail(const std::string& why);
    // Longest the task may take before it gives up.
    float timeout = 20;
    float elapsed = 0;

    // Turns the view towards `point`, at most `maxStep` degrees a frame. Returns the angle left.
    static float LookTowards(BotContext& ctx, const Vector3& point, float maxStep = 14);
    // Turns the view to the given yaw and downward pitch. Returns the angle left.
    static float TurnTo(BotContext& ctx, float yaw, float pitchDown, float maxStep = 14);
    // The scene object the player's interaction ray hits now, as the player casts it.
    static SceneObject* Pointed();
    // Whether a ray from `eye` to `target`'s middle meets `target` first within reach.
    static bool CanPoint(const Vector3& eye, const SceneObject& target, Vector3* aim = nullptr);
    // Whether a ray from `eye` to `point` meets `target` or one of its parts first within reach.
    static bool CanPointAt(const Vector3& eye, const SceneObject& target, const Vector3& point);
    // Eye height above the feet.
    static float EyeHeight();
    // Floor points from where the player can point at `target`, nearest way first.
    // Given `point`, from where that point of `target` (or of one of its parts) can be pointed at.
    static std::vector<Vector3> PointingSpots(BotContext& ctx, const SceneObject& target, const Vector3* point = nullptr);
    // The middle of the solid colliders of `o`.
    static Vector3 Middle(const SceneObject& o);
    // Whether the held object hangs at rest at the hold point.
    static bool HeldSettled();

private:
    std::string failure_;
};
