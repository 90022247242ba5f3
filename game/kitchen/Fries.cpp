/*
 * Using the container looks along the player's ray for a basket of lifted, unburned food, takes on
 * that food's id and name, shows the matching portion and empties the basket. It fills once:
 * alreadyHasSomething is set here and not cleared again.
 */
#include "game/kitchen/Fries.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioController.h"
#include "game/core/PlayerController.h"
#include "game/kitchen/FryerBasket.h"

NG_TYPE(Fries, GrabObject) { t.Field("friesObjects", &Fries::friesObjects); }

namespace {
constexpr int kFries = 32, kOnionRings = 33, kNuggets = 34;
}

void Fries::StartUseVirtual() {
    GrabObject::StartUseVirtual();
    if (alreadyHasSomething || !PlayerController::instance) return;
    SceneObject* front = PlayerController::instance->ShootRay(true);
    FryerBasket* basket = front ? front->GetComponent<FryerBasket>() : nullptr;
    if (!basket || basket->burned || !basket->canCollectFriedItems()) return;
    // Read before EmptyFryerBasket, which hides the basket's objects and would leave nothing to
    // find.
    const int index = basket->GetFryerObjectIndex();
    switch (index) {
        case 2: grabObjectID = kNuggets, SetInteractableName("Nuggets"); break;
        case 1: grabObjectID = kOnionRings, SetInteractableName("Onion Rings"); break;
        case 0: grabObjectID = kFries, SetInteractableName("Fries"); break;
        // With no known food showing, the container stays empty and the basket is left as it is.
        default: return;
    }
    alreadyHasSomething = true;
    StartStinky();
    if (size_t(index) < friesObjects.size() && friesObjects[size_t(index)]) friesObjects[size_t(index)]->SetActive(true);
    basket->EmptyFryerBasket();
    if (AudioController::instance) AudioController::instance->SpawnShakeSoundAtPos(basket->transform().position());
}
