#pragma once
#include "engine/scene/Registered.h"
#include "game/core/TriggerObject.h"

// A silent bin: whatever loose grab object touches it disappears.
class TrashCan : public TriggerObject, public Registered<TrashCan> {
public:
    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
};
