#pragma once
#include <string>

// Facts about the running program and the request to quit. The frame loop's owner reads
// quitRequested() after every frame.
class Application {
public:
    static const std::string& version();
    static void Quit() { state().quit = true; }
    static bool quitRequested() { return state().quit; }
    static bool isHeadless() { return state().headless; }
    static bool isMobilePlatform() { return false; }
    static int targetFrameRate() { return state().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }

    struct State {
        bool quit = false;
        bool headless = false;
        int targetFrameRate = -1;
    };
    static State& state() {
        static State s;
        return s;
    }
};
