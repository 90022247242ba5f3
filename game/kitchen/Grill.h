#pragma once
#include "engine/scene/Registered.h"
#include "game/core/TriggerObject.h"

// Cooks whatever cookable item lies on it, by grillSpeed per second of contact.
class Grill : public TriggerObject, public Registered<Grill> {
public:
    float grillSpeed = 2;

    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
    void OnTriggerExitEvent(GrabObject* tempGrabObj) override;
};
