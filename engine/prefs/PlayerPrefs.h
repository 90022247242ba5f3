#pragma once

#include <string>

#include "engine/prefs/PrefsStore.h"

// The game's one preference store. Until Open() it works in memory, so tools and tests that
// never open it still run.
class PlayerPrefs {
public:
    // Creates dataDir (and its parents) and opens "prefs.db" in it; returns true when the
    // preferences will outlive the process.
    static bool Open(const std::string& dataDir, LogSink log = {});

    static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
    static int GetInt(const std::string& key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(const std::string& key, float def = 0.0f) { return Store().GetFloat(key, def); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Store().GetString(key, def);
    }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static void Save() { Store().Save(); }
    // See PrefsStore::BeginScratch.
    static bool BeginScratch() { return Store().BeginScratch(); }
    static void EndScratch() { Store().EndScratch(); }

    // The shared connection, for engine parts that keep their own tables beside the preferences.
    static PrefsStore& Store();
};
