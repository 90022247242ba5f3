/*
 * Turns physics contacts into station hooks: the enter, stay, exit and collision callbacks pass
 * the touching object through ContactGrabObject and call a hook only when a grab object comes
 * back. SecondStart also subscribes to the player's pick-up event and OnDestroy ends that
 * subscription, so an override of either has to call the version here.
 */
#include "game/core/TriggerObject.h"

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"

NG_TYPE(TriggerObject, Interactable) { t.Field("isClickable", &TriggerObject::isClickable); 
    t.Method("OnTriggerUpdate", &TriggerObject::OnTriggerUpdate);
}

void TriggerObject::SecondStart() {
    Interactable::SecondStart();
    // A station that starts before the player exists hears of no pick-ups, as only this call
    // subscribes.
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

// Filters exits too: once canInteract is false or the player holds the object, leaving raises no
// OnTriggerExitEvent, so a hook can't count on an exit for every enter.
GrabObject* TriggerObject::ContactGrabObject(const SceneObject* other) const {
    if (!canInteract || !other) return nullptr;
    GrabObject* g = other->GetComponent<GrabObject>();
    if (!g) return nullptr;
    if (PlayerController::instance && PlayerController::instance->isCurrentGrabObject(g)) return nullptr;
    return g;
}

void TriggerObject::OnTriggerEnter(Collider* other) {
    if (GrabObject* g = ContactGrabObject(other ? &other->gameObject() : nullptr)) OnTriggerOrCollision(g);
}

void TriggerObject::OnTriggerStay(Collider* other) {
    if (GrabObject* g = ContactGrabObject(other ? &other->gameObject() : nullptr)) OnTriggerOrCollision(g);
}

void TriggerObject::OnTriggerExit(Collider* other) {
    if (GrabObject* g = ContactGrabObject(other ? &other->gameObject() : nullptr)) OnTriggerExitEvent(g);
}

void TriggerObject::OnCollisionEnter(const Collision& collision) {
    if (GrabObject* g = ContactGrabObject(collision.gameObject)) OnTriggerOrCollision(g);
}
