/*
 * Shows the models of the salad ingredients recorded in the bowl's additions once a drop animation
 * is over, then renames the bowl.
 */
#include "game/kitchen/Bowl.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/core/PlayerController.h"

NG_TYPE(Bowl, GrabObject) {
    t.Field("saladAdditions", &Bowl::saladAdditions);
    t.Method("ActivateSaladAdditions", &Bowl::ActivateSaladAdditions);
}

void Bowl::ActivateAfterAnim() {
    GrabObject::ActivateAfterAnim();
    ActivateSaladAdditions();
}

void Bowl::ActivateSaladAdditions() {
    static constexpr int kShown[] = {14, 25, 23};
    // Slot i of saladAdditions belongs to kShown[i]; a list that is too short or an empty slot is
    // skipped.
    for (size_t i = 0; i < 3; ++i)
        if (i < saladAdditions.size() && saladAdditions[i]) saladAdditions[i]->SetActive(HasAddition(kShown[i]));
    SetInteractableName("Salad");
    if (PlayerController::instance) PlayerController::instance->UpdateHoverName();
}
