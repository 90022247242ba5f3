/*
 * Ranks runs in an SQLite table that follows whatever database the preference store has open. Each
 * public read or write first calls Connect, which keeps the current connection while the store's
 * path is unchanged and otherwise rebuilds it with its four prepared statements. AddRun inserts
 * and trims in one transaction, and Best and Clear run a single statement each. The class takes no
 * lock and opens the file without SQLite's mutex, so callers must not use one object from two
 * threads at once.
 */
#include "engine/prefs/Leaderboard.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>

#include "engine/prefs/PlayerPrefs.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS leaderboard("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, seconds REAL NOT NULL, date TEXT NOT NULL)";
constexpr const char* kInsert = "INSERT INTO leaderboard(seconds, date) VALUES(?1, ?2)";
// Keeps the first ?1 rows of the order kBest reads in. Ids grow with each insert, so among equal
// times the older run wins: with 100 runs kept and the last at 60 s, a new 60 s run has the
// highest id and is the one deleted.
constexpr const char* kTrim =
    "DELETE FROM leaderboard WHERE id NOT IN "
    "(SELECT id FROM leaderboard ORDER BY seconds DESC, id ASC LIMIT ?1)";
constexpr const char* kBest = "SELECT seconds, date FROM leaderboard ORDER BY seconds DESC, id ASC LIMIT ?1";
constexpr const char* kClear = "DELETE FROM leaderboard";

void Set(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Leaves a statement ready for its next use whatever happened in this one.
struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

Leaderboard::Leaderboard(PrefsStore& store) : store_(store) {}

Leaderboard::~Leaderboard() { Disconnect(); }

// Calling Store() while constructing the board makes the store's static finish first, so it is
// destroyed after the board that refers to it.
Leaderboard& Leaderboard::Main() {
    static Leaderboard board(PlayerPrefs::Store());
    return board;
}

std::string Leaderboard::Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

std::string Leaderboard::Where() const {
    return connectedPath_.empty() ? std::string("the in-memory preferences") : "\"" + connectedPath_ + "\"";
}

// Reads the message from db_ and the path from connectedPath_, so it must be called before
// Disconnect clears both.
std::string Leaderboard::Failure(const char* what) const {
    return std::string("leaderboard: ") + Where() + ": table leaderboard: " + what + ": " +
           (db_ ? sqlite3_errmsg(db_) : "no database");
}

void Leaderboard::Disconnect() {
    // Statements go first, because sqlite3_close refuses a connection that still has some.
    // Finalizing a null one does nothing, so a half-built connection can be dropped here too.
    for (sqlite3_stmt** s : {&insert_, &trim_, &best_, &clear_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    connected_ = false;
    connectedPath_.clear();
}

bool Leaderboard::Connect(std::string& error) {
    const std::string path = store_.path();
    // A store that enters or leaves scratch mode changes its path, which is what moves the
    // leaderboard into memory and back.
    if (connected_ && path == connectedPath_) return true;
    Disconnect();
    connectedPath_ = path;
    if (!path.empty()) {
        if (!store_.Exec(kSchema)) {
            error = "leaderboard: " + Where() + ": cannot create the table leaderboard";
            return false;
        }
        // There is no CREATE flag: the store has just written to this file, so a missing one is an
        // error and not a reason to start an empty one.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            error = Failure("cannot open the database");
            Disconnect();
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
    } else {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = Failure("cannot create the table");
            Disconnect();
            return false;
        }
    }
    // A table of the same name with other columns is reported and left as it is.
    struct Prepared {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    // Preparing names the columns, so a table with a different shape fails here, before any run is
    // written.
    for (const Prepared& p : {Prepared{&insert_, kInsert}, Prepared{&trim_, kTrim}, Prepared{&best_, kBest}, Prepared{&clear_, kClear}}) {
        if (sqlite3_prepare_v2(db_, p.sql, -1, p.stmt, nullptr) != SQLITE_OK) {
            error = Failure("unexpected layout");
            Disconnect();
            return false;
        }
    }
    connected_ = true;
    return true;
}

bool Leaderboard::AddRun(double seconds, const std::string& date, std::string* error) {
    // SQLite stores NaN as NULL, which the NOT NULL column would refuse; 0 is accepted.
    if (!std::isfinite(seconds) || seconds < 0) {
        Set(error, "leaderboard: a run of " + std::to_string(seconds) + " seconds cannot be ranked");
        return false;
    }
    if (date.empty()) {
        Set(error, "leaderboard: a run without a date cannot be ranked");
        return false;
    }
    std::string why;
    if (!Connect(why)) {
        Set(error, why);
        return false;
    }
    // Takes the write lock at once, waiting up to the busy timeout, so the insert and the trim
    // succeed or roll back together and no reader sees 101 runs.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Set(error, Failure("cannot start a write"));
        return false;
    }
    bool ok;
    {
        Reset r1{insert_}, r2{trim_};
        sqlite3_bind_double(insert_, 1, seconds);
        sqlite3_bind_text(insert_, 2, date.data(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(trim_, 1, kCapacity);
        // Success means the run was recorded and trimmed, not that it was kept: one ranking below
        // the capacity is deleted again here.
        ok = sqlite3_step(insert_) == SQLITE_DONE && sqlite3_step(trim_) == SQLITE_DONE;
    }
    if (!ok) {
        Set(error, Failure("cannot record the run"));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Set(error, Failure("cannot commit the run"));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

std::vector<LeaderboardRun> Leaderboard::Best(int limit, std::string* error) {
    std::vector<LeaderboardRun> runs;
    // SQLite reads a negative LIMIT as no limit at all, so it must not get that far.
    if (limit <= 0) return runs;
    std::string why;
    if (!Connect(why)) {
        Set(error, why);
        return runs;
    }
    Reset r{best_};
    sqlite3_bind_int(best_, 1, limit);
    int rc;
    while ((rc = sqlite3_step(best_)) == SQLITE_ROW) {
        LeaderboardRun run;
        run.seconds = sqlite3_column_double(best_, 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(best_, 1));
        if (text) run.date.assign(text, size_t(sqlite3_column_bytes(best_, 1)));
        runs.push_back(std::move(run));
    }
    // Rows read before a failure are still returned, so only `error` tells a short list from a
    // broken read.
    if (rc != SQLITE_DONE) Set(error, Failure("cannot read the runs"));
    return runs;
}

bool Leaderboard::Clear(std::string* error) {
    std::string why;
    if (!Connect(why)) {
        Set(error, why);
        return false;
    }
    Reset r{clear_};
    if (sqlite3_step(clear_) != SQLITE_DONE) {
        Set(error, Failure("cannot clear the runs"));
        return false;
    }
    return true;
}
