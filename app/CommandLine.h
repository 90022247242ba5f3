#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The switches of build/nightgrill (docs/automation.md).
struct Options {
    bool headless = false;
    double fixedDt = 1.0 / 60.0;
    bool seedSet = false;
    uint32_t seed = 0;
    std::string scene;
    std::string mode;  // story, endless or relax
    int day = -1;
    bool autoplay = false;
    std::string ending;  // knife, gift or none: how the bot ends the story
    std::string inputScript;
    double maxSeconds = -1;
    long long maxFrames = -1;
    std::string dumpState;
    // Reaction ids on which a numbered snapshot is written beside the one at exit.
    std::vector<std::string> dumpStateOn;
    // Reaction ids that end the run at the end of the frame in which the game first sends one.
    std::vector<std::string> quitOn;
    // At game time `time`, or with `frame` >= 0 in that frame (game time stands still while paused).
    struct Shot {
        double time;
        std::string file;
        long long frame = -1;
        bool taken = false;
    };
    std::vector<Shot> screenshots;
    std::string dataDir;
    bool bench = false;
    bool logSounds = false;
    bool version = false;
    bool help = false;
};

// Fills `out` from argv; false with `error` naming the bad switch or value.
bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
