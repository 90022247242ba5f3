/*
 * Spins the demo object every frame while a task counts and logs ticks and one delayed call logs a
 * line.
 */
#include "app/DemoTicker.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/Transform.h"

NG_TYPE(DemoTicker, Behaviour) {
    t.Field("interval", &DemoTicker::interval);
    t.Field("spinSpeed", &DemoTicker::spinSpeed);
    t.Field("announceAfter", &DemoTicker::announceAfter);
    t.Method("Announce", &DemoTicker::Announce);
}

void DemoTicker::Start() {
    StartTask(Tick());
    // Names its method by the text registered in NG_TYPE above.
    Invoke("Announce", announceAfter);
}

void DemoTicker::Update() { transform().Rotate(Vector3(0, spinSpeed * Time::deltaTime(), 0)); }

void DemoTicker::Announce() { Debug::Log("Demo: " + gameObject().name + " answered its delayed call"); }

Task DemoTicker::Tick() {
    for (;;) {
        // Reads interval anew each round, so a change applies from the next wait.
        co_await WaitForSeconds(interval);
        ++ticks;
        Debug::Log("Demo: " + gameObject().name + " tick " + std::to_string(ticks));
    }
}
