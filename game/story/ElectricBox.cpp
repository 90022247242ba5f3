/*
 * Announces through reactions that power is back, and supplies the two parts that get outlined. A
 * press only sends ids, so what lights up is decided by whoever answers them.
 */
#include "game/story/ElectricBox.h"

#include <string>

#include "engine/data/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/story/ReactionController.h"

NG_TYPE(ElectricBox, Interactable) {
    t.Field("gameEnded", &ElectricBox::gameEnded);
    t.Field("objectOne", &ElectricBox::objectOne);
    t.Field("objectTwo", &ElectricBox::objectTwo);
    t.Method("SetGameEnded", &ElectricBox::SetGameEnded);
}

// Rebuilds the list from scratch, so running it again adds no duplicates; an unset part is left
// out.
void ElectricBox::SecondStart() {
    allObjectMeshes.clear();
    for (const Ref<MeshRenderer>& m : {objectOne, objectTwo})
        if (m) allObjectMeshes.push_back(Ref<Renderer>(m.get()));
}

void ElectricBox::PressVirtual() {
    ReactionController* reactions = ReactionController::instance;
    if (!reactions) return;
    // Without a game manager the day counts as 0, so the first id becomes "TurnOnLights0".
    const int day = GameManager::instance ? GameManager::instance->currentDay : 0;
    reactions->InvokeReaction("TurnOnLights" + std::to_string(day));
    reactions->InvokeReaction("TurnOnLights");
    if (gameEnded) reactions->InvokeReaction("EndGameCutscene");
}
