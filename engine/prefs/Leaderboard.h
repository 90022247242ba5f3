#pragma once
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

// One ranked run.
struct LeaderboardRun {
    double seconds = 0;
    // Local date of the run, "YYYY-MM-DD".
    std::string date;
};

// The best runs, longest first, in the table "leaderboard" of a preference store's database.
// The store creates the table; reads and writes use prepared statements on a connection of their
// own to the same file. A store kept in memory gets a table in memory that lasts as long as this
// object. Every write is committed before the call returns.
class Leaderboard {
public:
    // How many runs are kept; a run that would rank lower is dropped.
    static constexpr int kCapacity = 100;

    explicit Leaderboard(PrefsStore& store);
    ~Leaderboard();
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    // The leaderboard of the game's preference store (PlayerPrefs).
    static Leaderboard& Main();

    // False, with the reason in `error`, when the run is not a finite number of seconds of 0 or
    // more, the date is empty, or the database refuses it.
    bool AddRun(double seconds, const std::string& date, std::string* error = nullptr);
    bool AddRun(double seconds, std::string* error = nullptr) { return AddRun(seconds, Today(), error); }
    // Up to `limit` runs, longest first; equal runs in the order they were added.
    std::vector<LeaderboardRun> Best(int limit = kCapacity, std::string* error = nullptr);
    bool Clear(std::string* error = nullptr);

    static std::string Today();

private:
    // Follows the store to the file it has open now.
    bool Connect(std::string& error);
    void Disconnect();
    std::string Where() const;
    std::string Failure(const char* what) const;

    PrefsStore& store_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* trim_ = nullptr;
    sqlite3_stmt* best_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    bool connected_ = false;
    std::string connectedPath_;
};
