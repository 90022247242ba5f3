#pragma once
#include <string>

// What a windowed game shows when content it cannot start without is broken: the error line
// and a Quit button, on a plain screen built in code so that it needs no content of its own.
class ErrorScreen {
public:
    // Replaces everything in the world with the screen; the frame loop then runs it until the
    // player quits or closes the window.
    static void Build(const std::string& line);
};
