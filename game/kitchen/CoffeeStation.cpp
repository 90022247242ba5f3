/*
 * Brews a coffee from a cup, a capsule and power, and finishes it with a lid. CoffeeStation takes
 * the cup and the lid by trigger, while CoffeeCapsule takes the capsule and reports it through
 * SetCoffeeCapsule. Whichever of cup, capsule and power comes last starts pouringCoffee, which
 * sets coffeePoured when it ends. The lid then turns the cup into a coffee, and grabbing that cup
 * clears the station for the next round.
 */
#include "game/kitchen/CoffeeStation.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/audio/AudioController.h"
#include "game/kitchen/Cup.h"
#include "game/core/Reactions.h"

NG_TYPE(CoffeeStation, TriggerObject) {
    t.Field("currentCraftingObj", &CoffeeStation::currentCraftingObj);
    t.Field("cupPos", &CoffeeStation::cupPos);
    t.Field("hasPower", &CoffeeStation::hasPower);
    t.Field("greenLight", &CoffeeStation::greenLight);
    t.Field("coffeePourObj", &CoffeeStation::coffeePourObj);
    t.Field("fakeCapsuleObj", &CoffeeStation::fakeCapsuleObj);
    t.Field("capsuleStartPos", &CoffeeStation::capsuleStartPos);
    t.Field("capsuleEndPos", &CoffeeStation::capsuleEndPos);
    t.Field("steamParticle", &CoffeeStation::steamParticle);
    t.Method("SetPower", &CoffeeStation::SetPower);
    t.Method("SetCoffeeCapsule", &CoffeeStation::SetCoffeeCapsule);
}

NG_TYPE(CoffeeCapsule, TriggerObject) {
    t.Field("coffeeStation", &CoffeeCapsule::coffeeStation);
    t.Field("capsuleParent", &CoffeeCapsule::capsuleParent);
}

namespace {
constexpr int kEmptyCup = 4, kLid = 5, kCapsule = 6, kCoffee = 7;
}

void CoffeeStation::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    if (!tempGrabObj) return;
    Cup* cup = currentCraftingObj.get();
    if (cup && tempGrabObj == cup) return;
    Cup* incoming = tempGrabObj->GetComponent<Cup>();
    if (tempGrabObj->grabObjectID == kEmptyCup && !cup && incoming) {
        currentCraftingObj = incoming;
        // Stops physics from moving the cup while it stands on the machine.
        if (Rigidbody* rb = incoming->getMyRb()) rb->isKinematic = true;
        incoming->Equip(cupPos.get(), true);
        incoming->ResetScale();
        // It stays on the machine until its lid is on.
        incoming->canInteract = false;
        incoming->SetMeshesLayer(kInteractableLayer);
        // The capsule went in first, so the cup is what starts the brew.
        if (hasCoffeeCapsule) SetCanMakeCoffee();
        return;
    }
    // A lid is ignored until the pour has ended, because coffeePoured is set at the very end of
    // pouringCoffee.
    if (cup && tempGrabObj->grabObjectID == kLid && hasCoffeeCapsule && coffeePoured) {
        tempGrabObj->SetOnPlace(cup->lidPosition.get(), cup, false);
        // The ID goes from 4 to 7, so a finished coffee put back on the station is no longer
        // accepted as an empty cup.
        cup->grabObjectID = kCoffee;
        cup->canInteract = true;
        cup->GetChildMeshes();
        cup->CoffeeCompleted();
        if (greenLight) greenLight->SetActive(false);
        // hasCoffeeCapsule stays set here, which keeps the slot closed to a new capsule until the
        // cup is taken away.
        coffeePoured = false;
    }
}

void CoffeeStation::OnGrabObjEquiped(GrabObject* tempGrabObj) {
    TriggerObject::OnGrabObjEquiped(tempGrabObj);
    // Grabbing anything but the cup on the machine leaves its state alone.
    if (!tempGrabObj || tempGrabObj != currentCraftingObj.get()) return;
    tempGrabObj->ResetScale();
    currentCraftingObj.reset();
    hasCoffeeCapsule = false;
}

void CoffeeStation::PressVirtual() {
    TriggerObject::PressVirtual();
    Debug::Log("Make coffee");
}

void CoffeeStation::SetCoffeeCapsule(bool b) {
    if (b) {
        // Runs before hasCoffeeCapsule is set below. That works because SetCanMakeCoffee checks
        // nothing but the power.
        if (currentCraftingObj) SetCanMakeCoffee();
        if (fakeCapsuleObj) {
            if (capsuleStartPos) fakeCapsuleObj->transform().SetPosition(capsuleStartPos->position());
            fakeCapsuleObj->SetActive(true);
        }
    }
    hasCoffeeCapsule = b;
}

void CoffeeStation::SetCanMakeCoffee() {
    // Without power nothing is queued; the cup and capsule stay registered and SetPower starts the
    // brew later.
    if (!hasPower) return;
    tempCor = StartTask(pouringCoffee());
}

void CoffeeStation::SetPower(bool b) {
    hasPower = b;
    Cup* cup = currentCraftingObj.get();
    // A cup that can be interacted with already has its lid, and coffeePoured means a full cup is
    // waiting for one. Neither may be brewed again.
    if (!b || !cup || !hasCoffeeCapsule || cup->canInteract || coffeePoured) return;
    // A brew that outlived a power cut is still pouring: a second one would fill the cup twice.
    if (tempCor) {
        Debug::Log("CoffeeStation: power back while a brew is still running; no second brew");
        return;
    }
    SetCanMakeCoffee();
}

Task CoffeeStation::pouringCoffee() {
    // The whole run takes about 10.6 seconds: 0.3 wait, 1 for the capsule to slide in, 0.3 wait, 8
    // of pouring and 1 for the stream to end.
    co_await WaitForSeconds(0.3f);
    const Vector3 from = capsuleStartPos ? capsuleStartPos->position() : Vector3::zero;
    const Vector3 to = capsuleEndPos ? capsuleEndPos->position() : from;
    float elapsed = 0;
    while (elapsed <= 1) {
        if (fakeCapsuleObj) fakeCapsuleObj->transform().SetPosition(Vector3::Lerp(from, to, Mathf::Min(elapsed, 1.0f)));
        co_await NextFrame();
        elapsed += Time::deltaTime();
    }
    co_await WaitForSeconds(0.3f);

    if (greenLight) greenLight->SetActive(true);
    if (fakeCapsuleObj) {
        fakeCapsuleObj->transform().SetPosition(to);
        fakeCapsuleObj->SetActive(false);
    }
    if (coffeePourObj) {
        coffeePourObj->gameObject().SetActive(true);
        coffeePourObj->Play("CoffeeAnimPour", -1, 0);
    }
    if (steamParticle) steamParticle->Play(true);
    SendReaction("CoffeeSoundPlay");

    elapsed = 0;
    while (elapsed <= 8) {
        // Maps 8 seconds to 0 to 100, so 2 seconds give 25. The cup is looked up again every frame
        // because the reference can become empty during the pour.
        if (Cup* cup = currentCraftingObj.get()) cup->SetCoffeeValue(elapsed / 8 * 100);
        co_await NextFrame();
        elapsed += Time::deltaTime();
    }
    if (steamParticle) steamParticle->Stop(true);
    // The last loop step is usually below 100, so the full value is set here.
    if (Cup* cup = currentCraftingObj.get()) cup->SetCoffeeValue(100);
    if (coffeePourObj) coffeePourObj->Play("CoffeePourEnd", -1, 0);
    co_await WaitForSeconds(1);

    if (coffeePourObj) coffeePourObj->gameObject().SetActive(false);
    if (greenLight) greenLight->SetActive(false);
    // Clearing the handle marks the brew as over for SetPower and isBrewing; coffeePoured then
    // lets the lid on.
    tempCor = {};
    coffeePoured = true;
}

void CoffeeCapsule::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    if (!tempGrabObj || tempGrabObj->grabObjectID != kCapsule) return;
    CoffeeStation* station = coffeeStation.get();
    // A second capsule is left as it is, neither used up nor destroyed.
    if (!station || station->alreadyHasCoffeeCapsule()) return;
    station->SetCoffeeCapsule(true);
    if (AudioController::instance) AudioController::instance->SpawnCombineSoundAtPos(transform().position());
    // The dropped capsule is used up; SetCoffeeCapsule has already shown the machine's own
    // fakeCapsuleObj in its place.
    Destroy(&tempGrabObj->gameObject());
}
