#include "engine/prefs/DataDir.h"

#include <cstdlib>

std::string DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/nightgrill";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/nightgrill";
    return "./nightgrill-data";
}
