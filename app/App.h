#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"

// Starts the game from the command line, runs the frame loop and shuts it down.
class App {
public:
    explicit App(Options options) : o_(std::move(options)) {}
    // The process exit code: 0 after a clean run, 1 when start-up failed.
    int Run();

private:
    bool Init();
    bool InitPlatform();
    void ShutdownPlatform();
    void Loop();
    void Shutdown();
    bool ShouldStop() const;
    void TakeDueScreenshots();
    void WriteStateDump() const;
    void PrintBench() const;

    Options o_;
    std::vector<double> frameMs_;
};
