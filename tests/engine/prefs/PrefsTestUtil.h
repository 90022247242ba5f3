/*
 * Gives the prefs tests a self-cleaning temporary directory, a log catcher, plain file access,
 * direct SQLite access and a way to run code without root rights. The SQLite helpers open and
 * close their own connection in each call, so they see what is in the file and not what a store
 * holds in memory.
 */
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace prefstest {

namespace fs = std::filesystem;

// A fresh directory per test; removed afterwards even when made read-only.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char templ[] = "/tmp/ng-prefs-XXXXXX";
        path_ = mkdtemp(templ);
        // mkdtemp grants access to the owner alone; 0755 lets the user that RunUnprivileged
        // switches to get in.
        chmod(path_.c_str(), 0755);
    }
    ~TempDir() {
        std::error_code ec;
        // Rights are added to a directory before the iterator steps into it. The error_code
        // overloads keep failures from throwing out of the destructor.
        for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct LogCapture {
    std::vector<std::string> lines;
    // The sink holds a pointer to this object, which must outlive whatever keeps the sink and must
    // not be moved meanwhile.
    LogSink sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

// A file that can't be opened reads as an empty string.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Talks to the file directly, bypassing the store, to build and inspect databases.
inline void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

// Returns the first column as text. A failed open or a bad query gives an empty list, just like no
// rows.
inline std::vector<std::string> RawColumn(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // NULL becomes "". The byte count keeps text with a nul inside whole.
            rows.emplace_back(p ? p : "", p ? sqlite3_column_bytes(stmt, 0) : 0);
        }
    }
    // Finalized first, because sqlite3_close refuses while a statement is open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Runs body in a child process, as an unprivileged user when we are root, so that file
// permissions apply. The child's own failures are printed there and reported by its exit code.
inline int RunUnprivileged(const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once the user is dropped, the right to change it is gone.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        body();
        // _exit skips the destructors, so the child doesn't delete the parent's TempDir.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal gives 128 plus its number, so SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace prefstest
