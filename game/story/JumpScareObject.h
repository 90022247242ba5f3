#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/flow/CustomerHooks.h"

class Camera;
class Transform;

// A scare that sends its reaction once, when the player's camera sees it (or, reversed, stops
// seeing it), optionally only close by or while the player stands in a box. Works only while
// enabled; firing disables it until ResetObj re-arms it.
class JumpScareObject : public Behaviour, public CustomerHooks {
public:
    std::string reactionName;
    bool eventInvoked = false;
    bool needsToBeClose = false;
    float closeDistance = 4;
    // A marker point counts as seen only when a ray from the camera reaches its own collider first.
    bool checkPointColliders = false;
    // With points: fire when none of them is seen.
    bool reversed = false;
    bool hasToBeInTheBox = false;
    Vector3 boxOffset{0, 0, 0};
    Vector3 boxSize{1, 1, 1};
    std::vector<Ref<Transform>> points;

    void Update() override;
    // On a customer, the end of its scare dialog wakes the scare up.
    void OnScareDialogDone() override { SetEnabled(true); }

    // The firing steps; the argument is not used here.
    virtual void InvokeReaction(bool invokeReaction);
    // Re-arms the scare (for binding).
    void ResetObj();
    // The object's own position is in view and nothing stands in front of it.
    void CheckNormalHit(Vector3 vpPos);
    // With points: fires when one is seen, or with `checkNormal` false when none is.
    void CheckReverse(Vector3 vpPos, bool checkNormal);

    // Depth above 0 and both screen coordinates in [0, 1].
    static bool InView(Vector3 vpPos);

protected:
    bool PointSeen(const Camera& camera, Transform& point) const;
};
