#include "game/core/TriggerObject.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"

NG_TYPE(TriggerObject, Interactable) { t.Field("isClickable", &TriggerObject::isClickable); }

void TriggerObject::SecondStart() {
    Interactable::SecondStart();
    if (PlayerController* player = PlayerController::instance) {
        Ref<TriggerObject> self(this);
        equipSource_ = player;
        equipListener_ = player->onGrabObjEquip.AddListener([self](GrabObject* picked) {
            if (self) self->OnGrabObjEquiped(picked);
        });
    }
    if (!isClickable) gameObject().SetLayer(kDefaultLayer);
}

void TriggerObject::OnDestroy() {
    if (equipSource_ && equipListener_) equipSource_->onGrabObjEquip.RemoveListener(equipListener_);
    equipListener_ = 0;
    equipSource_.reset();
}

GrabObject* TriggerObject::ContactGrabObject(const SceneObject* other) const {
    if (!canInteract || !other) return nullptr;
    GrabObject* g = other->GetComponent<GrabObject>();
    if (!g) return nullptr;
    if (PlayerController::instance && PlayerController::instance->isCurrentGrabObject(g)) return nullptr;
    return g;
}
