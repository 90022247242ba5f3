/*
 * Owns the process-wide preference store and points it at a file inside the data directory, or at
 * memory when that directory cannot be made.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <cstdio>
#include <filesystem>

PrefsStore& PlayerPrefs::Store() {
    static PrefsStore store;
    return store;
}

bool PlayerPrefs::Open(const std::string& dataDir, LogSink log) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::string line = "prefs: cannot create the data directory \"" + dataDir + "\" (" + ec.message() +
                           "); keeping preferences in memory for this run";
        // The line is reported before the sink is moved into the store, since a moved-from sink
        // cannot be relied on.
        if (log)
            log(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
        Store().Open(":memory:", std::move(log));
        return false;
    }
    return Store().Open((std::filesystem::path(dataDir) / "prefs.db").string(), std::move(log));
}
