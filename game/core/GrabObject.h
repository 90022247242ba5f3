#pragma once
#include <vector>

#include "engine/scene/Registered.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class AudioObject;
class ParticleSystem;
class Rigidbody;
class SceneObject;
class Transform;

// An interactable the player can carry: pulled towards the hold point while held, thrown or
// dropped along the view, handed over to station places, broken by hard impacts, cut, gone off
// after a while, and carrying the additions an assembled dish is checked against.
class GrabObject : public Interactable, public Registered<GrabObject> {
public:
    // Item identifier that orders, additions and stations compare.
    int grabObjectID = 0;
    float throwForce = 40;
    bool breakable = false;
    // Impact speed above which a breakable object breaks.
    float breakVelocity = 2.2f;
    // Local pose the object slides and turns to when a station places it.
    Vector3 localPosOffset;
    Vector3 localRotOffset;

private:
    bool stinky = false;
    Vector3 localStartScale;
    // Shift of the hold point along its right (x) and up (y) axes.
    Vector3 dragOffset;
    Ref<Transform> grabObjTransform;
    Ref<Rigidbody> myRb;
    bool equiped = false;
    float defaultMass = 0;
    // Stand-by object that takes this one's place when its slide into a station ends.
    Ref<SceneObject> lettuceHelpObj;
    // Where the object last lay still above the floor; it comes back here if it falls out of the
    // world.
    Vector3 safePosition;
    float stillFor = 0;
    Vector3 lastStepPosition;

public:
    Ref<ParticleSystem> breakParticle;
    Ref<AudioObject> breakSound;
    Ref<ParticleSystem> stinkyParticle;
    // Identifiers of the additions the item carries, duplicates allowed, in order of adding.
    std::vector<int> additions;

private:
    bool started = false;
    // Strength of the flick a drop made during a swipe gives.
    float dropSpeed = 8.5f;
    bool alreadyCut = false;
    TaskHandle movingToPos;
    TaskHandle rotatingToPos;

public:
    void SecondStart() override;
    // An item put into the hands before its first frame stays on the held layer.
    int StartLayer() const override { return equiped ? kHeldLayer : kInteractableLayer; }
    void PressVirtual() override;

    // Hooks after the eight of Interactable, in this order.
    // A throw along the view (addForce) or a drop that follows the current swipe.
    virtual void Throw(bool addForce, bool addTorque);
    virtual void CutVirtual() {}
    virtual void BreakVirtual() {}
    // With resetRot false the player takes the object to its hold point; with true a station
    // parents it to `parentTransform` and it slides and turns into place.
    virtual void Equip(Transform* parentTransform, bool resetRot);
    virtual void ActivateAfterAnim() {}
    // Whether it breaks on a hard impact even while the game has breaking switched off (an egg).
    virtual bool breaksWhileBreakingIsOff() const { return false; }
    // Whether the player's use button works it (a sauce bottle), and the secondary button (a marker).
    virtual bool hasUseAction() const { return false; }
    virtual bool hasSecondaryAction() const { return false; }

    void FixedUpdate() override;
    // Below this height a loose object has fallen out of the world.
    static constexpr float kLostBelowY = -5;
    void OnCollisionEnter(const Collision& collision) override;

    // Hands the object over to a station place, locked and no longer pointable. With
    // setParentOfGrabObj it ends up under `otherGrabObj` (ingredients stacked on a bun).
    void SetOnPlace(Transform* placeTransform, GrabObject* otherGrabObj, bool setParentOfGrabObj);
    void EnableGrabObject();
    void DisableGrabObject();
    void ResetScale();
    // Puts the object straight into the player's hands.
    void InstantEquip();
    void SetupObject();
    Rigidbody* getMyRb();
    bool isEquiped() const { return equiped; }
    // The body's own mass, also while held (when the hands make it light).
    float unheldMass();
    void SetDragOffset(const Vector3& desiredOffset) { dragOffset = desiredOffset; }
    void SetHelpLettuceObj(SceneObject* newHelpObj);

    void Cut();
    void Break();
    void PlayBreakSound();

    void AddAddition(int additionID, bool checkContain);
    int GetNumberOfAddition(int additionID) const;
    int NumberOfAddition(int tempAdd) const;
    bool HasAddition(int additionID) const;

    void SetStinky(bool withEffect);
    void StartStinky();
    void StopStinky();
    bool isStinky() const { return stinky; }
    void SetStinkyInvoke();
    void FreezeObj();

    // Per axis the shorter way from StartAngle to FinishAngle, by t clamped to [0, 1].
    static Vector3 AngleLerp(Vector3 StartAngle, Vector3 FinishAngle, float t);

private:
    // Remembers a resting place and brings back an object that fell below the floor.
    void KeepInTheWorld(Rigidbody* rb);
    Task resetPosition();
    Task resetRotation();
    // Whether the slide or the turn into a station place is still running.
    bool isMovingIntoPlace() const;
    void StopPlacementTasks();
    TaskHandle StartPlacementTask(Task task);
};
