#pragma once
#include "game/core/Interactable.h"

class Transform;

// An interactable the player can carry. Only the identifier and the hook slots are here so
// far; carrying, placing, breaking and additions are still to be written.
class GrabObject : public Interactable {
public:
    int grabObjectID = 0;

    // Hooks after the eight of Interactable, in this order.
    virtual void Throw(bool addForce, bool addTorque) {}
    virtual void CutVirtual() {}
    virtual void BreakVirtual() {}
    virtual void Equip(Transform* parentTransform, bool resetRot) {}
    virtual void ActivateAfterAnim() {}
};
