#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/TriggerObject.h"

class GrabObject;
class Transform;

// Joins a burger bun, a hotdog bun and a sausage, placed in that order, into one hot dog.
class MakingStation : public TriggerObject {
public:
    struct ObjectPosition {
        Ref<Transform> objectPos;
        Ref<GrabObject> grabObjOnPos;
    };

    std::vector<ObjectPosition> objectPositions;

    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
    void OnGrabObjEquiped(GrabObject* tempGrabObj) override;

    // A position takes a part only once every position before it holds one.
    bool isPosFreeWithID(int index) const;
    void SetObj(GrabObject* tempGrabObj, int index);
    void ClearAll();
    // Runs as a named delayed call shortly after the last part is in.
    void MakeHotdog();

private:
    bool canMake = true;
};
