#pragma once
#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"

// Starts a fresh run of the same mode after a game over: reloads the scene, which resets every
// piece of run state at once, then starts the mode as the main menu would, without the menu.
// The first one lives across scene loads; any later one removes itself.
class EndlessRestartHelper : public Behaviour {
public:
    static inline EndlessRestartHelper* instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A request while a restart runs is ignored.
    void RestartEndlessMode();
    bool isRestarting() const;

private:
    Task restartCor();

    TaskHandle tempCor;
};
