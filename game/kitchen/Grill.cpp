/*
 * Adds cook value to meat in proportion to how long it touches the grill, and stops its sizzle
 * when it leaves.
 */
#include "game/kitchen/Grill.h"

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/kitchen/Meat.h"

NG_TYPE(Grill, TriggerObject) { t.Field("grillSpeed", &Grill::grillSpeed); }

void Grill::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    // At the default speed of 2, a step of 0.02 seconds adds 0.04. Items without a Meat component
    // are ignored.
    if (!tempGrabObj) return;
    // Contacts arrive inside the physics step, where the frame time is the step's length.
    if (Meat* meat = tempGrabObj->GetComponent<Meat>()) meat->AddCookValue(grillSpeed * Time::deltaTime());
}

void Grill::OnTriggerExitEvent(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerExitEvent(tempGrabObj);
    if (!tempGrabObj) return;
    if (Meat* meat = tempGrabObj->GetComponent<Meat>()) meat->StopSizzle();
}
