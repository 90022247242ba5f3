#pragma once
#include "engine/scene/Behaviour.h"

// The endless countdown. So far only what the game manager reads and calls: the countdown,
// the elapsed run time and the orders counter redraw. The display and the per-frame step are
// still to be written.
class TimerController : public Behaviour {
public:
    static inline TimerController* instance = nullptr;

    float currentTimerInSeconds = 0;
    // Elapsed run time in seconds; drives the difficulty of Endless runs.
    float timeElapsedValue = 0;

    void Awake() override;
    void OnDestroy() override;

    virtual void UpdateOrdersText();
};
