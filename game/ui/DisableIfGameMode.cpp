/*
 * Switches objects on or off by the running game mode or the story day. Both types read the game
 * manager when they are checked and leave the decision to a static function of plain values, Hides
 * or Shows.
 */
#include "game/ui/DisableIfGameMode.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/GameManager.h"

NG_TYPE(DisableIfGameMode, Behaviour) {
    t.Field("gameMode", &DisableIfGameMode::gameMode);
    t.Field("ignoreRelaxMode", &DisableIfGameMode::ignoreRelaxMode);
    t.Method("CheckToDisable", &DisableIfGameMode::CheckToDisable);
}

NG_TYPE(DisableIfStoryDay, Behaviour) {
    t.Field("activatesOnDay", &DisableIfStoryDay::activatesOnDay);
    t.Method("CheckIfAvailable", &DisableIfStoryDay::CheckIfAvailable);
}

namespace {
// Without a game manager the mode reads as All.
GameModes Running() { return GameManager::instance ? GameManager::instance->gameMode : GameModes::All; }
}  // namespace

// The Endless rule works one way: an object hidden in Relaxing still shows in Endless.
bool DisableIfGameMode::Hides(GameModes hiddenIn, bool ignoreRelax, GameModes running) {
    return running == hiddenIn || (hiddenIn == GameModes::Endless && running == GameModes::Relaxing && !ignoreRelax);
}

void DisableIfGameMode::CheckToDisable() {
    if (Hides(gameMode, ignoreRelaxMode, Running())) gameObject().SetActive(false);
}

bool DisableIfStoryDay::Shows(int activatesOnDay, GameModes running, int currentDay) {
    return running == GameModes::Endless || running == GameModes::Relaxing || currentDay >= activatesOnDay;
}

// Sets the state both ways, so a later call can show the object again, whereas CheckToDisable can
// only hide.
void DisableIfStoryDay::CheckIfAvailable() {
    const int day = GameManager::instance ? GameManager::instance->currentDay : 0;
    gameObject().SetActive(Shows(activatesOnDay, Running(), day));
}
