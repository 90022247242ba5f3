#pragma once
#include "engine/scene/Behaviour.h"

// The demo scene's one behaviour: turns its object, logs a tick from a timed task and answers a
// named delayed call, so that a run of the demo shows loading, tasks and delayed calls at work.
class DemoTicker : public Behaviour {
public:
    float interval = 1.0f;
    float spinSpeed = 90.0f;
    float announceAfter = 2.5f;
    int ticks = 0;

    void Start() override;
    void Update() override;
    void Announce();

private:
    Task Tick();
};
