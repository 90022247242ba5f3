#pragma once
#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class GrabObject;
class PlayerController;
class SceneObject;

// A station: turns trigger and collision contacts with loose grab objects into its own hooks,
// and hears about every pick-up the player makes. The object in the player's hands never
// reaches a station.
class TriggerObject : public Interactable {
public:
    // Whether the player can point at and press the station; a station that cannot sits on
    // the default layer so the interaction ray passes it by.
    bool isClickable = false;

    void SecondStart() override;

    // Hooks after the eight of Interactable, in this order; each default does nothing.
    // A loose grab object entered the trigger, rests in it (once per physics step) or hit the station.
    virtual void OnTriggerOrCollision(GrabObject* tempGrabObj) {}
    virtual void OnTrigger(GrabObject* tempGrabObj) {}
    virtual void OnTriggerExitEvent(GrabObject* tempGrabObj) {}
    virtual void OnCollision(GrabObject* tempGrabObj) {}
    // The player has just picked up `tempGrabObj`, wherever it was.
    virtual void OnGrabObjEquiped(GrabObject* tempGrabObj) {}
    virtual void OnTriggerUpdate() {}
    // Whether the player presses this station (rather than only feeding it): such a station
    // needs isClickable, or the interaction ray passes it by.
    virtual bool answersPress() const { return false; }
    // Whether a breakable that hits it hard stays whole (a customer catches what is thrown at it).
    virtual bool catchesBreakables() const { return false; }
    // A thrown knife hit it: true when it answers the knife and the knife is gone (a customer
    // who has not ordered yet).
    virtual bool TakeKnife() { return false; }

    // Contacts from the physics step. Collision stay and exit are not reported to the hooks.
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

private:
    // The grab object on `other` itself that this station should hear about, or null.
    GrabObject* ContactGrabObject(const SceneObject* other) const;

    Ref<PlayerController> equipSource_;
    int equipListener_ = 0;
};
