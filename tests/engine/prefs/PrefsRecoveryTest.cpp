/*
 * Checks what opening the preference file does when something is in the way. Damaged or foreign
 * content is moved aside under a time-stamped name and replaced by a fresh database, while missing
 * permissions or another program's lock leave the file where it is and the store runs in memory.
 * Most tests prepare a file, open a PrefsStore on it, and then look at three things: the returned
 * flag, the single log line or its absence, and the bytes left on disk. Raw helpers write and read
 * the files by path, so the store is not its own witness.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <random>
#include <regex>
#include <thread>

#include "PrefsTestUtil.h"

using namespace prefstest;

namespace {

// Many rows so the table spans many pages that damage can hit.
void MakeBigDatabase(const std::string& path) {
    // Each value is 60 random bytes as hex, 120 characters, so 3000 rows hold at least 360,000
    // bytes, or some 88 pages at SQLite's default page size of 4096.
    RawExec(path,
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
            "INSERT INTO prefs SELECT 'k' || x, 'string', hex(randomblob(60)) FROM n;");
}

// make receives a path where nothing exists yet and puts the bad file there; reason is text that
// the log line must contain.
struct BadFileCase {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
};

// Matches on a part of the name, so side files moved along with a database are found as well.
// Sorted because directory iteration has no fixed order.
std::vector<std::string> AsideFiles(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

class BadFile : public ::testing::TestWithParam<BadFileCase> {
protected:
    TempDir dir;
    LogCapture log;
    // Declared last and so destroyed first: the database is closed before the directory object
    // goes away.
    PrefsStore store;
};

// Whatever is wrong with the file, it is kept aside untouched, the move is logged in one line,
// and a fresh store that persists takes its place.
TEST_P(BadFile, IsMovedAsideAndReplaced) {
    const std::string path = dir / "prefs.db";
    GetParam().make(path);
    // One case puts a directory at this path, which has no bytes to compare.
    const bool isFile = fs::is_regular_file(path);
    const std::string original = isFile ? ReadBytes(path) : "";

    EXPECT_TRUE(store.Open(path, log.sink()));
    EXPECT_TRUE(store.persistent());

    auto aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u) << log.all();
    // The whole name has to match, eight digits, a dash and six digits, so with no name clash
    // nothing may be added after the stamp.
    EXPECT_TRUE(std::regex_match(fs::path(aside[0]).filename().string(),
                                 std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
        << aside[0];
    if (isFile) {
        // Equal bytes mean that opening did not try to repair or write to the file before moving
        // it.
        EXPECT_EQ(ReadBytes(aside[0]), original);
    }

    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    const std::string& line = log.lines[0];
    EXPECT_NE(line.find("\"" + path + "\""), std::string::npos) << line;
    // The line has to give both the old and the new path, so a player can find the file that was
    // kept.
    EXPECT_NE(line.find("\"" + aside[0] + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

    // k1 is a row that MakeBigDatabase writes; its absence shows that the new store starts empty
    // and does not salvage rows.
    EXPECT_FALSE(store.HasKey("k1"));
    EXPECT_TRUE(store.SetInt("currentDay", 6));
    // Closing and opening again proves that the replacement is on disk and passes the same checks
    // itself, with no message and no second file moved aside.
    store.Close();
    log.lines.clear();
    EXPECT_TRUE(store.Open(path, log.sink()));
    EXPECT_EQ(store.GetInt("currentDay"), 6);
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_EQ(AsideFiles(dir).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFile,
    ::testing::Values(
        BadFileCase{"RandomBytes",
                    [](const std::string& p) {
                        // A fixed seed gives the same bytes on every run, so a failure can be
                        // repeated.
                        std::mt19937 rng(7);
                        std::string bytes(4096, '\0');
                        for (auto& b : bytes) b = static_cast<char>(rng());
                        WriteBytes(p, bytes);
                    },
                    "not a SQLite database"},
        BadFileCase{"ShortText", [](const std::string& p) { WriteBytes(p, "volumePref=1\n"); },
                    "not a SQLite database"},
        BadFileCase{"TruncatedDatabase",
                    [](const std::string& p) {
                        MakeBigDatabase(p);
                        // Leaves ten whole pages and 100 bytes of the eleventh, 41,060 bytes in
                        // all. The header on the first page survives, so the file still looks like
                        // SQLite and only the integrity check can tell that pages are gone.
                        fs::resize_file(p, 4096 * 10 + 100);
                    },
                    "integrity check"},
        BadFileCase{"DamagedPage",
                    [](const std::string& p) {
                        MakeBigDatabase(p);
                        std::string bytes = ReadBytes(p);
                        // Offset 20,480 is where the sixth page begins, and a page's own header
                        // comes first, so these 64 bytes ruin its structure and not just some
                        // stored text.
                        for (size_t i = 4096 * 5; i < 4096 * 5 + 64; ++i) bytes[i] = '\xff';
                        WriteBytes(p, bytes);
                    },
                    "integrity check"},
        BadFileCase{"OtherPrefsSchema",
                    [](const std::string& p) {
                        // A sound database whose prefs table belongs to something else; the log
                        // must list the columns that were found.
                        RawExec(p, "CREATE TABLE prefs(name TEXT, val INTEGER); INSERT INTO prefs VALUES('a', 1);");
                    },
                    "other columns: name TEXT, val INTEGER"},
        BadFileCase{"KeyNotPrimary",
                    [](const std::string& p) { RawExec(p, "CREATE TABLE prefs(key TEXT, type TEXT NOT NULL, value)"); },
                    "other columns"},
        BadFileCase{"Directory", [](const std::string& p) { fs::create_directory(p); }, "cannot be opened"}),
    [](const auto& info) { return std::string(info.param.name); });

// SQLite treats a file of zero bytes as a new database, so there is nothing to keep aside or
// report.
TEST(PrefsRecovery, EmptyFileIsAFreshDatabase) {
    TempDir dir;
    LogCapture log;
    PrefsStore store;
    WriteBytes(dir / "prefs.db", "");
    EXPECT_TRUE(store.Open(dir / "prefs.db", log.sink()));
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_TRUE(AsideFiles(dir).empty());
    EXPECT_TRUE(store.SetInt("a", 1));
}

// Other engine tables may share the file; their presence is not damage.
TEST(PrefsRecovery, OtherTablesAreKeptAndPrefsTableIsAdded) {
    TempDir dir;
    LogCapture log;
    PrefsStore store;
    const std::string path = dir / "prefs.db";
    RawExec(path, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ana', 40);");
    EXPECT_TRUE(store.Open(path, log.sink()));
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_TRUE(store.SetInt("a", 1));
    // Closed first, so that the reads below see what the store left in the file.
    store.Close();
    EXPECT_EQ(RawColumn(path, "SELECT name FROM scores"), std::vector<std::string>{"ana"});
    EXPECT_EQ(RawColumn(path, "SELECT value FROM prefs WHERE key = 'a'"), std::vector<std::string>{"1"});
}

// Earlier aside files stay as they were, and SQLite's side files move with the database so a
// stale journal is never played into the fresh one.
TEST(PrefsRecovery, KeepsEarlierAsideFilesAndMovesSideFiles) {
    TempDir dir;
    LogCapture log;
    PrefsStore store;
    const std::string path = dir / "prefs.db";
    // Not a SQLite header, so the store has to move it; the content also serves to recognise it
    // afterwards.
    WriteBytes(path, std::string(2048, 'x'));
    WriteBytes(path + "-journal", "journal bytes");
    WriteBytes(path + "-wal", "wal bytes");

    std::vector<std::string> earlier;
    std::time_t now = std::time(nullptr);
    // Takes the names for the current second and the next three, so the store finds its own stamp
    // already used even if it gets there a little later, and has to pick another name.
    for (int s = 0; s < 4; ++s) {
        std::time_t t = now + s;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        earlier.push_back(path + ".corrupt-" + stamp);
        WriteBytes(earlier.back(), "earlier " + std::to_string(s));
    }

    EXPECT_TRUE(store.Open(path, log.sink()));
    for (size_t s = 0; s < earlier.size(); ++s) EXPECT_EQ(ReadBytes(earlier[s]), "earlier " + std::to_string(s));

    std::string moved;
    // The new name cannot be predicted because of the clash, so the file is found by its content;
    // the earlier and side files hold other text.
    for (const auto& f : AsideFiles(dir))
        if (ReadBytes(f) == std::string(2048, 'x')) moved = f;
    ASSERT_FALSE(moved.empty()) << log.all();
    EXPECT_NE(log.all().find("\"" + moved + "\""), std::string::npos) << log.all();
    // Side files must take the main file's new name with their suffix kept, or SQLite would no
    // longer match them to it.
    EXPECT_EQ(ReadBytes(moved + "-journal"), "journal bytes");
    EXPECT_EQ(ReadBytes(moved + "-wal"), "wal bytes");
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_TRUE(store.SetInt("a", 2));
    EXPECT_EQ(store.GetInt("a"), 2);
}

TEST(PrefsRecovery, UncreatableFileFallsBackToMemory) {
    TempDir dir;
    LogCapture log;
    PrefsStore store;
    // A regular file in place of the parent directory stops the database from being created,
    // whatever the user's rights.
    WriteBytes(dir / "not-a-dir", "");
    const std::string path = dir / "not-a-dir/prefs.db";
    EXPECT_FALSE(store.Open(path, log.sink()));
    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find("\"" + path + "\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(store.SetFloat("volumePref", 0.5f));
    EXPECT_EQ(store.GetFloat("volumePref"), 0.5f);
    // The file in the way must neither be replaced nor written to.
    EXPECT_EQ(ReadBytes(dir / "not-a-dir"), "");
}

// Permissions for one case; fileMode is applied only when a database is created first.
struct LockedCase {
    const char* name;
    bool withDatabase;
    mode_t fileMode;
    mode_t dirMode;
};

class Locked : public ::testing::TestWithParam<LockedCase> {};

// Without write access nothing is moved or changed on disk: the game runs on an in-memory copy
// of whatever could be read.
TEST_P(Locked, RunsInMemoryAndLeavesTheFileAlone) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string sub = dir / "data";
    const std::string path = sub + "/prefs.db";
    fs::create_directory(sub);
    if (c.withDatabase) {
        PrefsStore writer;
        ASSERT_TRUE(writer.Open(path));
        writer.SetFloat("sensitivityValue", 2.5f);
        writer.SetString("name", "cook");
        // Written and closed while everything is still writable; the modes are taken away only
        // afterwards, the file's first and then the directory's.
        writer.Close();
        chmod(path.c_str(), c.fileMode);
    }
    // Mode 0555 forbids new names in the directory, so SQLite cannot create its journal there.
    // That is why a database with mode 0666 still ends up in memory.
    chmod(sub.c_str(), c.dirMode);
    const std::string before = c.withDatabase ? ReadBytes(path) : "";

    // Root ignores permission bits, so the checks have to run without that privilege. Their
    // outcome comes back only as this number, where 0 means success.
    int code = RunUnprivileged([&] {
        LogCapture log;
        PrefsStore store;
        EXPECT_FALSE(store.Open(path, log.sink()));
        EXPECT_FALSE(store.persistent());
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find("\"" + path + "\""), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];
        if (c.withDatabase) {
            // The stored values must have been read from the file, although changes made from here
            // on stay in memory.
            EXPECT_EQ(store.GetFloat("sensitivityValue"), 2.5f);
            EXPECT_EQ(store.GetString("name"), "cook");
        }
        EXPECT_TRUE(store.SetInt("currentDay", 8));
        EXPECT_EQ(store.GetInt("currentDay"), 8);
    });
    EXPECT_EQ(code, 0) << "see the child's output above";

    // Write access is given back so that the temporary directory can be emptied.
    chmod(sub.c_str(), 0755);
    EXPECT_EQ(c.withDatabase, fs::exists(path));
    if (c.withDatabase) {
        EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_TRUE(AsideFiles(dir).empty());
    std::error_code ec;
    // An iterator equal to the end one means an empty directory: with no database at the start,
    // not even a journal may be left behind. With a database the check is waived, as the file
    // itself is there.
    EXPECT_TRUE(fs::directory_iterator(sub, ec) == fs::directory_iterator() || c.withDatabase);
}

INSTANTIATE_TEST_SUITE_P(Permissions, Locked,
                         ::testing::Values(LockedCase{"ReadOnlyDirectory", false, 0, 0555},
                                           LockedCase{"ReadOnlyDirectoryWithDatabase", true, 0666, 0555},
                                           LockedCase{"ReadOnlyFile", true, 0444, 0777}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program holding the database in an exclusive transaction.
class Holder {
public:
    // The rollback journal mode matters: an exclusive transaction then shuts out readers too,
    // which it would not do in WAL mode. Setting each value to itself makes this a real write
    // without new content, and it is rolled back in the end.
    explicit Holder(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~Holder() { Release(); }
    // May be called several times, by the test, its thread and the destructor; the null handle
    // makes later calls do nothing. There is no lock inside, so calls from two threads must not
    // overlap.
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

struct BusyCase {
    const char* name;
    int releaseAfterMs;  // -1: held until the store gave up
};

class Busy : public ::testing::TestWithParam<BusyCase> {};

// A lock is not damage: the store waits, tries again, and at worst runs in memory for this run;
// the file and its leaderboard are never renamed or changed.
TEST_P(Busy, ALockedDatabaseIsRetriedThenLeftAlone) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    {
        // The block ends the writer's life before Holder asks for its exclusive lock, which an
        // open writer could prevent.
        PrefsStore writer;
        ASSERT_TRUE(writer.Open(path));
        writer.SetFloat("volumePref", 0.4f);
        writer.Exec("CREATE TABLE leaderboard(rank INTEGER, name TEXT)");
        writer.Exec("INSERT INTO leaderboard VALUES(1, 'cook')");
    }
    const std::string before = ReadBytes(path);
    Holder holder(path);
    std::thread release;
    // A negative delay starts no thread, so the lock stays for as long as Open keeps trying.
    if (GetParam().releaseAfterMs >= 0)
        release = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().releaseAfterMs));
            holder.Release();
        });
    LogCapture log;
    PrefsStore store;
    // Shorter than the 150 ms after which one case releases the lock, so a single wait runs out
    // too early and a further attempt has to succeed.
    store.busyTimeoutMs = 100;
    const bool persistent = store.Open(path, log.sink());
    // Joined before the Release below, because both would otherwise touch the same handle at once.
    if (release.joinable()) release.join();
    // With no thread this is where the lock goes, after Open has given up, so the file can be read
    // and reopened below.
    holder.Release();

    if (GetParam().releaseAfterMs >= 0) {
        EXPECT_TRUE(persistent) << log.all();
        EXPECT_TRUE(log.lines.empty()) << log.all();
        EXPECT_EQ(store.GetFloat("volumePref"), 0.4f);
    } else {
        EXPECT_FALSE(persistent);
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find("\"" + path + "\" is locked by another program"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];
        EXPECT_TRUE(store.SetFloat("volumePref", 0.9f)) << "the run goes on in memory";
        // Compared after the write of 0.9, so that value must have stayed in memory.
        EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_TRUE(AsideFiles(dir).empty());
    store.Close();
    PrefsStore after;
    ASSERT_TRUE(after.Open(path));
    // Holds in both cases: the locked run's 0.9 was never carried over to the file once the lock
    // was gone.
    EXPECT_EQ(after.GetFloat("volumePref"), 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Locks, Busy,
                         ::testing::Values(BusyCase{"HeldThroughEveryAttempt", -1},
                                           BusyCase{"ReleasedDuringTheRetries", 150}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
