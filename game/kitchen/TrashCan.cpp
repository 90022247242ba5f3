/*
 * Destroys the whole scene object that owns the touching GrabObject, not just that component; null
 * is ignored.
 */
#include "game/kitchen/TrashCan.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"

NG_TYPE(TrashCan, TriggerObject) {}

void TrashCan::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    if (tempGrabObj) Destroy(&tempGrabObj->gameObject());
}
