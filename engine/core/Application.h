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
    // Content the game cannot start without failed (the line names the file, where and what):
    // the loop's owner stops the game, shows the line and exits with 1. The first line stays.
    static void FailToStart(const std::string& line) {
        if (state().startError.empty()) state().startError = line.empty() ? "the game could not start" : line;
    }
    static const std::string& startError() { return state().startError; }

    struct State {
        bool quit = false;
        bool headless = false;
        int targetFrameRate = -1;
        std::string startError;
    };
    static State& state() {
        static State s;
        return s;
    }
};
