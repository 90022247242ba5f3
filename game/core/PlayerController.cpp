#include "game/core/PlayerController.h"

#include "engine/data/Reflect.h"
#include "game/core/GrabObject.h"

NG_TYPE(PlayerController, Behaviour) { t.Field("onGrabObjEquip", &PlayerController::onGrabObjEquip); }

void PlayerController::Awake() { instance = this; }

void PlayerController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool PlayerController::isCurrentGrabObject(const GrabObject* thisGrabObj) const {
    return thisGrabObj && currentGrabObj.get() == thisGrabObj;
}
