#pragma once
#include <vector>

#include "engine/scene/Registered.h"
#include "engine/core/Task.h"
#include "engine/scene/Object.h"
#include "game/core/TriggerObject.h"

class GrabObject;
class SceneObject;
class Transform;

// The assembly station: holds one base (a bun, a bowl or a plate) and fixes the ingredients
// dropped on it to that base, recording them in the base's additions.
class CraftingStation : public TriggerObject, public Registered<CraftingStation> {
public:
    Ref<GrabObject> currentCraftingObj;
    Ref<Transform> bunPos;
    // Identifiers that may be set down as a base.
    std::vector<int> mainCraftItems;

    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
    void OnGrabObjEquiped(GrabObject* tempGrabObj) override;

    // Entries that are neither mustard (9) nor ketchup (10).
    static int getCountWithoutMustardAndKetchup(const std::vector<int>& additionList);
    Task ActivateAfterAnimCor(Ref<GrabObject> tempObj, Ref<SceneObject> toDestroy);

private:
    void OnBun(GrabObject& X, GrabObject& T);
    void OnBowl(GrabObject& X, GrabObject& T);
    void OnPlate(GrabObject& X, GrabObject& T);
    // Raises T above the solid ingredients already on X, then records it.
    void Stack(GrabObject& X, GrabObject& T);

    float animDelay = 0.26f;
    float defaultBurgerCondimentHeight = 0.0075f;
    float bunHeightParameter = 13;
};
