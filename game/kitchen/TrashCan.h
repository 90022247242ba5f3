#pragma once
#include "game/core/TriggerObject.h"

// A silent bin: whatever loose grab object touches it disappears.
class TrashCan : public TriggerObject {
public:
    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
};
