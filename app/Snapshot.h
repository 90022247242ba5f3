#pragma once
#include <string>

// Writes the JSON snapshot of the game state (docs/automation.md, "State snapshot keys") to
// `file`, or to standard output for "-". False, with an error logged, when it cannot be written.
bool WriteSnapshot(const std::string& file);
