/*
 * Stops game time and lowers the sound when the panel is enabled. UnPause sets fixed values, 1 and
 * 0, not the ones found on opening.
 */
#include "game/ui/PauseMenu.h"

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioController.h"
#include "game/flow/GameManager.h"

NG_TYPE(PauseMenu, Behaviour) {
    t.Field("restartEndlessModeBtn", &PauseMenu::restartEndlessModeBtn);
    t.Method("UnPause", &PauseMenu::UnPause);
}

void PauseMenu::OnEnable() {
    // Decided at each opening from the current mode; without a game manager the button is hidden.
    if (SceneObject* restart = restartEndlessModeBtn.get())
        restart->SetActive(GameManager::instance && GameManager::instance->isEndlessOrRelaxMode());
    Time::SetTimeScale(0);
    if (AudioController* audio = AudioController::instance) audio->SetSound(-80);
}

void PauseMenu::UnPause() {
    Time::SetTimeScale(1);
    if (AudioController* audio = AudioController::instance) audio->SetSound(0);
}
