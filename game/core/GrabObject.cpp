#include "game/core/GrabObject.h"

#include "engine/data/Reflect.h"

NG_TYPE(GrabObject, Interactable) {
    t.Field("grabObjectID", &GrabObject::grabObjectID);
    t.Method("CutVirtual", &GrabObject::CutVirtual);
    t.Method("BreakVirtual", &GrabObject::BreakVirtual);
    t.Method("ActivateAfterAnim", &GrabObject::ActivateAfterAnim);
}
