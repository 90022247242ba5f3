#pragma once
#include <cstdint>

struct TimeState {
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Frame time as the game reads it. The frame loop writes it; everybody else only reads.
class Time {
public:
    static float deltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime; }
    static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static double time() { return s.inFixedStep ? s.fixedTime : s.time; }
    static double unscaledTime() { return s.unscaledTime; }
    static double realtimeSinceStartup() { return s.realtime; }
    static double fixedTime() { return s.fixedTime; }
    static float timeScale() { return s.timeScale; }
    static void SetTimeScale(float scale) { s.timeScale = scale < 0 ? 0 : scale; }
    static uint64_t frameCount() { return s.frameCount; }
    static bool inFixedTimeStep() { return s.inFixedStep; }

    static constexpr float kMaxDeltaTime = 0.333f;
    // Sums of frame times miss round numbers by a rounding error (a hundred 0.01 s frames add
    // up to a hair under a second): a timer due within this much is over.
    static constexpr double kDueSlack = 1e-6;

    using State = TimeState;
    // Writable only by the frame loop and by tests that reset the clock.
    static State& Mutable() { return s; }

private:
    static inline State s;
};
