#pragma once

#include <string>

// Where the game keeps its files: $XDG_DATA_HOME/nightgrill when that is an absolute path,
// else $HOME/.local/share/nightgrill, else ./nightgrill-data.
std::string DefaultDataDir();
