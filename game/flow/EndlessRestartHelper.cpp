/*
 * Restarts an endless or relaxed run by loading the active scene again and starting the mode in
 * the new copy. The work is one coroutine that spans the load, which is why the helper itself is
 * moved out of the scene in Start. The handle in tempCor marks a restart as running and is cleared
 * on both ways out.
 */
#include "game/flow/EndlessRestartHelper.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/audio/AudioController.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreens.h"

NG_TYPE(EndlessRestartHelper, Behaviour) { t.Method("RestartEndlessMode", &EndlessRestartHelper::RestartEndlessMode); }

namespace {
void Silence() {
    if (AudioController::instance) AudioController::instance->SetSound(-80);
}

void HideAndLockPointer() {
    if (PlayerController::instance) PlayerController::instance->LockCursor(false);
}
}  // namespace

void EndlessRestartHelper::Awake() {
    if (instance && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
}

// Not at creation: taking a root out of a scene while that scene's roots are being activated
// makes the activation skip the root after it.
void EndlessRestartHelper::Start() {
    if (instance == this) DontDestroyOnLoad(&gameObject());
}

void EndlessRestartHelper::OnDestroy() {
    // A surplus helper that destroyed itself in Awake also gets here and must not clear the
    // pointer to the first one.
    if (instance == this) instance = nullptr;
}

bool EndlessRestartHelper::isRestarting() const { return tempCor && TaskScheduler::Get().IsRunning(tempCor); }

void EndlessRestartHelper::RestartEndlessMode() {
    if (isRestarting()) return;
    tempCor = StartTask(restartCor());
}

Task EndlessRestartHelper::restartCor() {
    // Read before the load, because the reload resets the run state this depends on.
    const bool endless = GameManager::instance && GameManager::instance->gameMode == GameModes::Endless;
    if (PlayerController::instance) PlayerController::instance->ForceDropObj();
    HideAndLockPointer();
    Silence();

    const std::string sceneName = SceneManager::GetActiveScene().name();
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(sceneName);
    Silence();
    // Polls once per frame. A failed load clears the handle and ends here, so a later request can
    // try again.
    while (!load->isDone()) {
        if (load->failed()) {
            Debug::LogError("EndlessRestartHelper: the scene \"" + sceneName + "\" could not be loaded again; the run is not restarted");
            tempCor = {};
            co_return;
        }
        co_await NextFrame();
    }

    // Applied again because the pointer and sound controllers are looked up anew after the load.
    HideAndLockPointer();
    Silence();
    co_await WaitForEndOfFrame();

    Silence();
    if (GameScreens* screens = GameScreens::current) {
        // The screen is made fully faded before the mode starts.
        screens->SetFadeScreenAlpha(1);
        if (endless) screens->StartEndlessMode();
        else screens->StartRelaxMode();
    } else {
        Debug::LogError("EndlessRestartHelper: the reloaded scene has no interface to start the run from");
    }
    tempCor = {};
}
