#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Receives one finished log line; an empty sink prints to stderr.
using LogSink = std::function<void(const std::string&)>;

// Typed key-value preferences in one SQLite table. Every write is committed before the call
// returns. A database that fails its integrity check is moved aside and replaced; one that
// another program keeps locked is left alone and the store works in memory for this run, as it
// does when no file can be written at all (persistent() is then false). Floats are always
// finite: a setter refuses NaN and infinity, and a stored one reads as the caller's default.
class PrefsStore {
public:
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // How long one open attempt waits for another program's lock, and how many attempts it makes.
    int busyTimeoutMs = 2000;
    static constexpr int kOpenAttempts = 3;

    // Always leaves a usable store; returns persistent().
    bool Open(const std::string& path, LogSink log = {});
    void Close();

    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    // A key stored with another type reads as absent.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    // Writes are already committed; kept so callers written against a buffered store still work.
    void Save() {}

    // From BeginScratch to EndScratch every read and write goes to an in-memory copy of the
    // preferences, which EndScratch throws away: a demonstration plays without touching what the
    // player has stored. path() is empty meanwhile, so tables kept beside the preferences follow
    // into memory too. False when no copy could be made; the store is then left as it was.
    bool BeginScratch();
    void EndScratch();
    bool scratch() const { return kept_ != nullptr; }

    // For other engine tables sharing this connection (fixed schema text, never user data).
    bool Exec(const std::string& sql);

    // Changes whenever what a read may return could have changed through this store (a write, a
    // delete, another database taken up), so a reader polling every frame can keep what it read.
    uint64_t revision() const { return revision_.load(std::memory_order_acquire); }

    bool persistent() const { return persistent_; }
    // The database file in use; empty while in memory.
    const std::string& path() const { return path_; }

private:
    enum class Attempt { Ok, ReadOnly, Busy, Bad };

    Attempt OpenFile(const std::string& path, std::string& reason);
    bool OpenMemory();
    bool Prepare(std::string& reason);
    void Finalize();
    bool CopyIntoMemory(std::string& reason);
    bool Write(sqlite3_stmt* stmt, const std::string& what);
    sqlite3_stmt* BeginSet(const std::string& key, const char* type);
    bool MoveAside(const std::string& path, std::string& aside, std::string& error);
    void Log(const std::string& line) const;
    // Throws the scratch copy away and goes back to the store's own database.
    void RestoreKept();
    std::string Error() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool persistent_ = false;
    std::string path_;
    // The store's own database and file while a scratch copy is in use.
    sqlite3* kept_ = nullptr;
    std::string keptPath_;
    LogSink log_;
    std::atomic<uint64_t> revision_{1};
    // Recursive so a log sink may read preferences while a line is being reported.
    mutable std::recursive_mutex mutex_;
};
