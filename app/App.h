#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/ReactionWatch.h"

// Starts the game from the command line, runs the frame loop and shuts it down.
class App {
public:
    explicit App(Options options) : o_(std::move(options)) {}
    // The process exit code: 0 after a clean run, 1 when start-up failed, content the game
    // needs failed on the way, or the state snapshot could not be written.
    int Run();

private:
    bool Init();
    // Logs a start-up failure and keeps it for the exit code and the error screen.
    bool Fail(const std::string& line);
    bool InitPlatform();
    void ShutdownPlatform();
    void Loop();
    void Shutdown();
    bool ShouldStop() const;
    void TakeDueScreenshots();
    void PresentFrame(bool menuDrawn);
    void PrintBench() const;

    Options o_;
    std::vector<double> frameMs_;
    // Steady-clock seconds (the system's monotonic clock) when Run began (the dynamic loader and
    // static set-up are done), the window and its context stood, start-up ended, and the first frame
    // and the first frame with the main menu were presented; a benchmark compares them with when it
    // started the process.
    double runAt_ = -1, windowAt_ = -1, readyAt_ = -1, firstFrameAt_ = -1, menuFrameAt_ = -1;
    long long menuFrame_ = -1;
    bool showingError_ = false;
    std::unique_ptr<ReactionWatch> reactions_;
    // Start-up work that needs no window (the type lists, the sound device), done on a worker while
    // the window opens; the window's wait is mostly the GL driver loading.
    std::jthread besideWindow_;
};
