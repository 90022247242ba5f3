#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"

class GrabObject;

// The first-person player. So far only what stations need: the held object and the pick-up
// event. Movement, look and interaction are still to be written.
class PlayerController : public Behaviour {
public:
    static inline PlayerController* instance = nullptr;
    // Freezes movement, look and interaction; the game starts frozen until a day begins.
    static inline bool blockGlobal = true;

    Ref<GrabObject> currentGrabObj;
    // Raised after every pick-up with the picked-up object.
    Event<GrabObject*> onGrabObjEquip;

    void Awake() override;
    void OnDestroy() override;

    bool isCurrentGrabObject(const GrabObject* thisGrabObj) const;
};
