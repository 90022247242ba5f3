#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

// The main menu's attract mode: after `idleSeconds` without any input the built-in bot takes
// over, and the first input from a person hands the game back. The menu binds what starts and
// ends a demonstration run to the two events. A bot started with --autoplay is left alone.
class BotDirector : public Behaviour {
public:
    float idleSeconds = 60;
    // The menu switches this off while it should not wander into a demonstration.
    bool attractEnabled = true;
    Event<> onAttractStarted;
    Event<> onAttractStopped;

    void Update() override;
    void SetAttractEnabled(bool b);
    // Ends a running demonstration as if a person had pressed something.
    void StopAttract();
    float idleTime() const { return idle_; }

    // Whether this frame's devices show input that did not come from the bot.
    static bool PersonActed();

private:
    float idle_ = 0;
};
