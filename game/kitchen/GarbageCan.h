#pragma once
#include "engine/scene/Registered.h"
#include "engine/scene/Object.h"
#include "game/core/TriggerObject.h"

class AudioObject;

// A bin: whatever loose grab object touches it is thrown away with a sound.
class GarbageCan : public TriggerObject, public Registered<GarbageCan> {
public:
    Ref<AudioObject> trashAudioObject;

    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
};
