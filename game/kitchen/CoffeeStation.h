#pragma once
#include "engine/core/Task.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registered.h"
#include "game/core/TriggerObject.h"

class Animator;
class Cup;
class ParticleSystem;
class SceneObject;
class Transform;

// The capsule coffee machine: an empty cup set on it and a capsule in its slot, in either order,
// brew one coffee while it has power; a lid dropped on the full cup finishes it.
class CoffeeStation : public TriggerObject, public Registered<CoffeeStation> {
public:
    Ref<Cup> currentCraftingObj;
    Ref<Transform> cupPos;
    bool hasPower = true;
    // On from the start of the pour until a second after it ends.
    Ref<SceneObject> greenLight;
    // The coffee stream, with the states "CoffeeAnimPour" and "CoffeePourEnd".
    Ref<Animator> coffeePourObj;
    // The capsule shown in the machine, sliding from capsuleStartPos to capsuleEndPos.
    Ref<SceneObject> fakeCapsuleObj;
    Ref<Transform> capsuleStartPos;
    Ref<Transform> capsuleEndPos;
    Ref<ParticleSystem> steamParticle;

    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
    void OnGrabObjEquiped(GrabObject* tempGrabObj) override;
    void PressVirtual() override;

    void SetCoffeeCapsule(bool b);
    void SetCanMakeCoffee();
    // For scene events such as a black-out; cutting the power leaves a running brew alone.
    void SetPower(bool b);
    bool alreadyHasCoffeeCapsule() const { return hasCoffeeCapsule; }
    bool isBrewing() const { return static_cast<bool>(tempCor); }
    bool isPoured() const { return coffeePoured; }

private:
    Task pouringCoffee();

    bool hasCoffeeCapsule = false;
    bool coffeePoured = false;
    TaskHandle tempCor;
};

// The capsule slot of a coffee machine: takes one capsule at a time.
class CoffeeCapsule : public TriggerObject, public Registered<CoffeeCapsule> {
public:
    Ref<CoffeeStation> coffeeStation;
    Ref<Transform> capsuleParent;

    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
};
