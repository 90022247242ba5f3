#include "game/kitchen/GarbageCan.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/audio/AudioObject.h"
#include "game/core/GrabObject.h"

NG_TYPE(GarbageCan, TriggerObject) { t.Field("trashAudioObject", &GarbageCan::trashAudioObject); }

void GarbageCan::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    // An item already thrown away this frame may touch the bin again in a second physics step.
    if (!tempGrabObj || tempGrabObj->gameObject().destroyRequested()) return;
    if (AudioObject* audio = trashAudioObject.get()) audio->PlayAudioOnThisObject();
    Destroy(&tempGrabObj->gameObject());
}
