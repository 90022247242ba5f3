/*
 * Keeps typed preferences in one SQLite table, on a file or in memory. Open acts on OpenFile's
 * verdict: use the file, copy it into memory, leave it alone, or move it aside and start afresh. A
 * database taken into use goes through Prepare, which compiles the four statements that the
 * getters and setters share, and Finalize must drop them before their connection closes. Scratch
 * mode parks the real connection in kept_ while db_ points at a copy. Reads, writes and database
 * switches hold the recursive mutex, and whatever may change a read raises revision_.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace {

// The value column has no declared type, so SQLite converts nothing and an int, a float and a text
// each keep their storage class, which the getters check. kColumns must be changed together with
// this text.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";

// SQLite's own side files; each must travel with the database it belongs to.
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

struct Column {
    const char* name;
    const char* type;
    int notNull;
    int pk;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 0, 1},
    {"type", "TEXT", 1, 0},
    {"value", "", 0, 0},
};

// Does not follow symbolic links, so a dangling link counts as existing. A path whose status
// cannot be read counts as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// An empty or missing file is a new database; anything else must start with SQLite's magic.
bool HasSqliteHeader(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // True lets a missing file through to be created, and leaves one that cannot be opened for
    // SQLite to report.
    if (!f) return true;
    char magic[16] = {};
    size_t n = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
    // The magic is 15 characters plus the terminating zero, 16 bytes in all, so a file of 1 to 15
    // bytes is refused.
    return n == 0 || (n == sizeof magic && std::memcmp(magic, "SQLite format 3", sizeof magic) == 0);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Local time to the second, so two calls can give the same text; MoveAside adds a number when that
// happens.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// The text is fetched before its length because fetching may convert the value. Using the byte
// count keeps embedded zeros, and NULL becomes an empty string.
std::string Text(sqlite3_stmt* stmt, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

// Compares without regard to ASCII case, whatever the locale. `b` must already be upper case:
// "text" matches "TEXT".
bool SameWord(const std::string& a, const char* b) {
    std::string upper;
    for (char c : a) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper == b;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before the statement
// runs.
void BindText(sqlite3_stmt* stmt, int index, const std::string& s) {
    sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

PrefsStore::PrefsStore() { OpenMemory(); }

PrefsStore::~PrefsStore() { Close(); }

// Ending scratch mode first puts the store's own connection back in db_, so the one close below
// covers it. The lock is taken again inside EndScratch, which the recursive mutex allows. Calling
// this on a closed store is harmless.
void PrefsStore::Close() {
    std::lock_guard lock(mutex_);
    EndScratch();
    Finalize();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    persistent_ = false;
    path_.clear();
}

// Must run before sqlite3_close, which refuses a connection with live statements. The null
// pointers left behind are what the getters and setters test for.
void PrefsStore::Finalize() {
    ++revision_;
    for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void PrefsStore::Log(const std::string& line) const {
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// SQLite keeps only the latest message of a connection, so this has to be read before another call
// on db_ or its close.
std::string PrefsStore::Error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

bool PrefsStore::Open(const std::string& path, LogSink log) {
    std::lock_guard lock(mutex_);
    Close();
    log_ = std::move(log);
    if (path.empty() || path == ":memory:") {
        OpenMemory();
        return false;
    }

    std::string reason;
    Attempt attempt = OpenFile(path, reason);
    // Only a lock is worth retrying. With the defaults, a lock that blocks reading costs up to
    // three waits of 2000 ms, about 6 s, before the store gives up.
    for (int tries = 1; attempt == Attempt::Busy && tries < kOpenAttempts; ++tries) attempt = OpenFile(path, reason);
    if (attempt == Attempt::Busy) {
        // A lock says nothing about the contents: the file is someone's good data, never renamed.
        Log("prefs: " + Quoted(path) + " is " + reason +
            "; keeping preferences in memory for this run and leaving the file as it is");
        OpenMemory();
        return false;
    }
    if (attempt == Attempt::Ok) {
        persistent_ = true;
        path_ = path;
        return true;
    }
    // OpenFile has left db_ open on the file, and CopyIntoMemory reads from it. persistent_ and
    // path_ stay as Close set them, so the store reports itself as in memory.
    if (attempt == Attempt::ReadOnly) {
        std::string copyError;
        if (CopyIntoMemory(copyError)) {
            Log("prefs: " + Quoted(path) + " cannot be written (" + reason +
                "); using an in-memory copy for this run, changes will not be saved");
        } else {
            Log("prefs: " + Quoted(path) + " cannot be written (" + reason + ") nor copied (" +
                copyError + "); keeping preferences in memory for this run");
            // A failed copy leaves db_ closed and null, as OpenMemory needs.
            OpenMemory();
        }
        return false;
    }
    // Bad with no file there means that creating it failed, so there is nothing to move aside.
    if (!Exists(path)) {
        Log("prefs: cannot create " + Quoted(path) + " (" + reason +
            "); keeping preferences in memory for this run");
        OpenMemory();
        return false;
    }
    std::string aside, moveError;
    if (!MoveAside(path, aside, moveError)) {
        Log("prefs: " + Quoted(path) + " is unusable (" + reason + ") and could not be moved aside (" +
            moveError + "); keeping preferences in memory for this run");
        OpenMemory();
        return false;
    }
    Log("prefs: " + Quoted(path) + " is unusable (" + reason + "); moved it to " + Quoted(aside) +
        " and started fresh preferences");
    // The path is free now, so this creates a new database. It is tried once only, so a folder
    // that keeps failing cannot pile up moved files.
    if (OpenFile(path, reason) == Attempt::Ok) {
        persistent_ = true;
        path_ = path;
        return true;
    }
    // The result may have been ReadOnly, which leaves db_ open, so it is closed before OpenMemory
    // overwrites the pointer. After Bad it is already null and closing it does nothing.
    Finalize();
    sqlite3_close(db_);
    db_ = nullptr;
    Log("prefs: cannot create " + Quoted(path) + " (" + reason +
        "); keeping preferences in memory for this run");
    OpenMemory();
    return false;
}

// Leaves db_ open unless the result is Bad. ReadOnly means the contents are valid but no write
// can be committed.
PrefsStore::Attempt PrefsStore::OpenFile(const std::string& path, std::string& reason) {
    // Callers build the text from Error() before this body runs, while the connection that holds
    // the message is still open.
    auto fail = [&](std::string why) {
        reason = std::move(why);
        Finalize();
        sqlite3_close(db_);
        db_ = nullptr;
        return Attempt::Bad;
    };
    // Shares the clean-up of fail, so db_ is closed after Busy as well and a retry starts from a
    // new connection.
    auto busy = [&] {
        fail("locked by another program (" + Error() + ")");
        return Attempt::Busy;
    };
    // SQLite would discard side files it finds invalid, so a foreign file is turned away first.
    if (!HasSqliteHeader(path)) return fail("not a SQLite database");
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail("cannot be opened: " + Error());
    sqlite3_busy_timeout(db_, busyTimeoutMs);

    // The first read of the file: a file that is not a database fails right here.
    sqlite3_stmt* stmt = nullptr;
    // A sound database answers with the single row "ok"; otherwise the first row describes a
    // problem, and that one is enough for the log.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    std::string check;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) check = Text(stmt, 0);
    }
    // rc and the text were copied out above, because finalizing frees the row. stmt is null if
    // preparing failed, which is allowed.
    sqlite3_finalize(stmt);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return busy();
    if (rc == SQLITE_NOTADB) return fail("not a SQLite database");
    if (rc != SQLITE_ROW) return fail("failed its integrity check: " + Error());
    if (check != "ok") return fail("failed its integrity check: " + check);

    std::string found;
    bool matches = true;
    int columns = 0;
    // A missing table gives no rows, so columns stays 0 and marks a new database. Fields 1, 2, 3
    // and 5 are name, type, not-null and key position.
    rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string name = Text(stmt, 1), type = Text(stmt, 2);
        int notNull = sqlite3_column_int(stmt, 3), pk = sqlite3_column_int(stmt, 5);
        found += (found.empty() ? "" : ", ") + name + (type.empty() ? "" : " " + type) +
                 (notNull ? " NOT NULL" : "") + (pk ? " PRIMARY KEY" : "");
        // The count is tested first, so a fourth column is a mismatch and never indexes past the
        // end of kColumns.
        if (columns >= 3 || name != kColumns[columns].name || !SameWord(type, kColumns[columns].type) ||
            notNull != kColumns[columns].notNull || pk != kColumns[columns].pk)
            matches = false;
        ++columns;
    }
    // The loop condition discards the code of the last step, so it is fetched from the connection
    // before finalizing. Without it, a lock met here would look like a table with no columns.
    const int schemaRc = sqlite3_errcode(db_);
    sqlite3_finalize(stmt);
    if (schemaRc == SQLITE_BUSY || schemaRc == SQLITE_LOCKED) return busy();
    if (rc != SQLITE_OK) return fail("cannot read its schema: " + Error());
    // Both tests are needed: a table with just key and type matches row by row but stops at 2
    // columns.
    if (columns > 0 && (!matches || columns != 3))
        return fail("its prefs table has other columns: " + found);

    // SQLite falls back to opening read-only when the file does not allow writing, so a successful
    // open proves nothing.
    bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly) {
        // Rollback journal with synchronous=FULL: a write is on disk when the call returns, so it
        // survives a killed process and even a power cut; preferences change rarely.
        sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        // For a new database, creating the table is itself the test that writing works.
        if (columns == 0 && sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            reason = Error();
            readOnly = true;
        }
    }
    if (!readOnly && columns > 0) {
        // A valid file in a read-only folder opens fine and only fails when the journal is made.
        rc = sqlite3_exec(db_,
                          "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('', 'probe', NULL)",
                          nullptr, nullptr, nullptr);
        // A write lock held elsewhere beyond the busy timeout also lands here, so it ends as
        // ReadOnly and the contents are copied.
        if (rc != SQLITE_OK) {
            reason = Error();
            readOnly = true;
        }
        // If BEGIN failed no transaction is open and ROLLBACK would be an error; if it worked, the
        // probe row must be undone whether or not the insert succeeded.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (readOnly && reason.empty()) {
        reason = "the file is read-only";
    }
    if (readOnly) return Attempt::ReadOnly;

    if (!Prepare(reason)) return fail(reason);
    return Attempt::Ok;
}

// Compiles the statements against the current db_, so it is needed after each switch of
// connection. It leaves all four ready or, on failure, all four null.
bool PrefsStore::Prepare(std::string& reason) {
    ++revision_;
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
        // Storing the value a key already has writes nothing, so it costs no wait for the disk.
        {&set_, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                "value = excluded.value WHERE type IS NOT excluded.type OR value IS NOT excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
            reason = "cannot prepare its statements: " + Error();
            Finalize();
            return false;
        }
    }
    return true;
}

// Expects db_ to be null or already closed, since the pointer is overwritten. On failure db_ and
// the statements are null: getters return their defaults and setters return false.
bool PrefsStore::OpenMemory() {
    persistent_ = false;
    path_.clear();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK) {
        std::string reason;
        if (Prepare(reason)) return true;
    }
    Log("prefs: cannot open an in-memory store (" + Error() + "); preferences read as their defaults");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
}

// Replaces the file connection in db_ with a memory copy of it. Whatever the outcome, the old
// connection is closed; on failure db_ is null.
bool PrefsStore::CopyIntoMemory(std::string& reason) {
    sqlite3* memory = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
              SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db_, "main");
        // A page count of -1 copies the whole database in one step, so anything but SQLITE_DONE is
        // a failure.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
        // The source may be a database whose prefs table could not be created; the copy gets one
        // here.
        ok = ok && sqlite3_exec(memory, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The backup calls leave their errors on the destination connection, so the message comes from
    // `memory` and not from db_.
    if (!ok) reason = memory ? sqlite3_errmsg(memory) : "out of memory";
    Finalize();
    sqlite3_close(db_);
    db_ = memory;
    if (ok && Prepare(reason)) return true;
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
}

bool PrefsStore::MoveAside(const std::string& path, std::string& aside, std::string& error) {
    // A name also counts as taken if only a side file of that name exists, because the moved
    // database would adopt it. If the base name is in use, "-1" is tried, then "-2", and so on.
    auto taken = [](const std::string& p) {
        if (Exists(p)) return true;
        for (const char* side : kSideFiles)
            if (Exists(p + side)) return true;
        return false;
    };
    const std::string base = path + ".corrupt-" + Timestamp();
    aside = base;
    for (int n = 1; taken(aside); ++n) aside = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // A journal left beside a fresh file would be played back into it.
    for (const char* side : kSideFiles) {
        if (!Exists(path + side)) continue;
        fs::rename(path + side, aside + side, ec);
        if (ec) {
            // Reporting failure here makes Open fall back to memory, so no fresh database is
            // created next to the journal that stayed behind.
            error = "moved the database but not " + Quoted(path + side) + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Binds the key and type and leaves slot 3 to the caller. `type` is not copied, so it must outlive
// the statement's use; the setters pass literals. Null means there is no database, and Write turns
// that into false.
sqlite3_stmt* PrefsStore::BeginSet(const std::string& key, const char* type) {
    if (!set_) return nullptr;
    BindText(set_, 1, key);
    sqlite3_bind_text(set_, 2, type, -1, SQLITE_STATIC);
    return set_;
}

bool PrefsStore::Write(sqlite3_stmt* stmt, const std::string& what) {
    if (!stmt) return false;
    // Raised under the lock and before the step: a reader that sees the new number then waits for
    // the lock and gets the new value. A write that fails or changes nothing costs pollers one
    // extra read.
    ++revision_;
    int rc = sqlite3_step(stmt);
    // The statement is shared, so it is rewound and emptied even after a failure; a binding left
    // over could leak into the next call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    Log("prefs: could not " + what + " in " + Quoted(path_.empty() ? ":memory:" : path_) + " (" +
        Error() + ")");
    return false;
}

bool PrefsStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = BeginSet(key, "int");
    if (stmt) sqlite3_bind_int(stmt, 3, value);
    return Write(stmt, "store " + Quoted(key));
}

bool PrefsStore::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = BeginSet(key, "float");
    // A NaN or infinity fed back through a slider or a view angle would spoil every later start.
    if (!std::isfinite(value)) {
        Log("prefs: refused to store " + std::to_string(value) + " for " + Quoted(key) + " (not a finite number)");
        // BeginSet has already bound the key and type, and Write, which normally clears them, is
        // skipped on this path.
        sqlite3_reset(set_);
        sqlite3_clear_bindings(set_);
        return false;
    }
    if (stmt) sqlite3_bind_double(stmt, 3, static_cast<double>(value));
    return Write(stmt, "store " + Quoted(key));
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = BeginSet(key, "string");
    if (stmt) BindText(stmt, 3, value);
    return Write(stmt, "store " + Quoted(key));
}

int PrefsStore::GetInt(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    if (!get_) return def;
    int result = def;
    BindText(get_, 1, key);
    if (sqlite3_step(get_) == SQLITE_ROW && Text(get_, 0) == "int" &&
        sqlite3_column_type(get_, 1) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(get_, 1);
        // SQLite integers have 64 bits. A stored 3000000000 is above 2147483647, so it reads as
        // the default instead of wrapping to a negative number.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            result = static_cast<int>(v);
    }
    // Resetting also ends the read and releases its lock on the file, which would otherwise hold
    // up writers.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
    std::lock_guard lock(mutex_);
    if (!get_) return def;
    float result = def;
    BindText(get_, 1, key);
    // NULL, infinities and doubles past a float's range read as the default, never as NaN or inf.
    if (sqlite3_step(get_) == SQLITE_ROW && Text(get_, 0) == "float") {
        const int type = sqlite3_column_type(get_, 1);
        const double v = sqlite3_column_double(get_, 1);
        // A whole number stored under the "float" tag is accepted. 1e300 is a finite double but
        // above the largest float, about 3.4e38, so it gives the default.
        if ((type == SQLITE_FLOAT || type == SQLITE_INTEGER) && std::isfinite(v) &&
            std::fabs(v) <= double(std::numeric_limits<float>::max()))
            result = static_cast<float>(v);
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    if (!get_) return def;
    std::string result = def;
    BindText(get_, 1, key);
    // The storage class is tested before Text reads the value, because reading it as text may
    // convert it and make the class meaningless.
    if (sqlite3_step(get_) == SQLITE_ROW && Text(get_, 0) == "string" &&
        sqlite3_column_type(get_, 1) == SQLITE_TEXT)
        result = Text(get_, 1);
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

// Looks at the key alone, so it can be true for a key whose typed getter returns the default
// because another type is stored.
bool PrefsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (!get_) return false;
    BindText(get_, 1, key);
    bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return found;
}

// Deleting a key that is not there still succeeds.
bool PrefsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!delete_) return false;
    BindText(delete_, 1, key);
    return Write(delete_, "delete " + Quoted(key));
}

// Empties only the prefs table; tables that other parts keep in the same database stay. Write
// handles a null statement.
bool PrefsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    return Write(deleteAll_, "delete all preferences");
}

bool PrefsStore::Exec(const std::string& sql) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // The text may touch the prefs table, so pollers are made to read again whatever it does.
    ++revision_;
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log("prefs: statement failed (" + std::string(message ? message : Error()) + "): " + sql);
    // SQLite allocated the message, so it must be freed by SQLite; null is allowed.
    sqlite3_free(message);
    return false;
}

bool PrefsStore::BeginScratch() {
    std::lock_guard lock(mutex_);
    // Calls do not nest: a second one keeps the running copy, and a single EndScratch ends it.
    if (kept_) return true;
    if (!db_) return false;
    sqlite3* memory = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db_, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    std::string reason = ok ? "" : memory ? sqlite3_errmsg(memory) : "out of memory";
    if (ok) {
        // The file's statements are dropped before its connection is parked, since Prepare reuses
        // the same four pointers for the copy. persistent_ keeps describing the parked store.
        Finalize();
        kept_ = db_;
        keptPath_ = path_;
        db_ = memory;
        path_.clear();
        if (Prepare(reason)) return true;
        // Puts the parked connection back and prepares it again, so a failed start leaves the
        // store working on its own database.
        RestoreKept();
    } else {
        sqlite3_close(memory);
    }
    Log("prefs: cannot make a scratch copy of the preferences (" + reason + ")");
    return false;
}

void PrefsStore::EndScratch() {
    std::lock_guard lock(mutex_);
    if (kept_) RestoreKept();
}

// Needs kept_ to be set. Closing the memory copy discards everything written since BeginScratch,
// and the restored path tells users of path() to return to the file.
void PrefsStore::RestoreKept() {
    Finalize();
    sqlite3_close(db_);
    db_ = kept_;
    path_ = keptPath_;
    kept_ = nullptr;
    keptPath_.clear();
    std::string reason;
    if (!Prepare(reason)) Log("prefs: " + reason);
}
