/*
 * Exercises the process-wide preference store: opening it in a directory, reading values back,
 * sharing its database connection, and carrying on in memory when the directory cannot be made.
 * The last test ties it to PolledPrefInt, which keeps a value between reads and has to notice each
 * kind of change made to the store. Every test opens its own temporary directory and collects log
 * lines through a sink, so an unexpected message also counts as a failure.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/PolledPref.h"

#include "PrefsTestUtil.h"
#include "tests/support/EngineScope.h"

using namespace prefstest;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    // Puts the store back in memory after the test.
    EngineScope scope;
    TempDir dir;
    LogCapture log;
};

TEST_F(PlayerPrefsTest, OpenCreatesTheDataDirectoryAndPersists) {
    const std::string data = dir / "a/b/nightgrill";
    ASSERT_TRUE(PlayerPrefs::Open(data, log.sink())) << log.all();
    EXPECT_TRUE(fs::is_regular_file(data + "/prefs.db"));
    PlayerPrefs::SetInt("currentDay", 2);
    // 0.75 has an exact binary form, so the plain equality check after reopening is sound.
    PlayerPrefs::SetFloat("ResolutionScaleValue", 0.75f);
    PlayerPrefs::SetString("name", "cook");
    PlayerPrefs::Save();

    // Opening the same directory again makes the values below come from the file and not from what
    // the first session held.
    ASSERT_TRUE(PlayerPrefs::Open(data, log.sink()));
    EXPECT_EQ(PlayerPrefs::GetInt("currentDay"), 2);
    // The fallback differs from the stored number, so a missing value cannot pass for a found one.
    EXPECT_EQ(PlayerPrefs::GetFloat("ResolutionScaleValue", 0.5f), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "cook");
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("currentDay"));
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

// Another engine table lives in the same file through the shared connection.
TEST_F(PlayerPrefsTest, StoreSharesTheConnection) {
    const std::string data = dir / "data";
    ASSERT_TRUE(PlayerPrefs::Open(data, log.sink()));
    ASSERT_TRUE(PlayerPrefs::Store().Exec("CREATE TABLE IF NOT EXISTS scores(name TEXT, points INTEGER);"
                                          "INSERT INTO scores VALUES('ana', 40);"));
    // Reads the file by its path and not through the store, so the row must really have been
    // committed there.
    EXPECT_EQ(RawColumn(data + "/prefs.db", "SELECT points FROM scores"), std::vector<std::string>{"40"});
    EXPECT_EQ(PlayerPrefs::Store().path(), data + "/prefs.db");
}

TEST_F(PlayerPrefsTest, UncreatableDirectoryStillRunsInMemory) {
    // A plain file standing where a parent directory is needed makes creation fail even for root,
    // which permission bits would not.
    WriteBytes(dir / "file", "");
    const std::string data = dir / "file/nightgrill";
    EXPECT_FALSE(PlayerPrefs::Open(data, log.sink()));
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find("\"" + data + "\""), std::string::npos) << log.lines[0];
    EXPECT_FALSE(PlayerPrefs::Store().persistent());
    PlayerPrefs::SetInt("vsyncPref", 0);
    // Reading 0 and not the fallback 1 shows that the value was kept although no file backs it.
    EXPECT_EQ(PlayerPrefs::GetInt("vsyncPref", 1), 0);
}

// A preference polled every frame keeps what it read until the store changes; every kind of
// change through the store must reach it.
TEST_F(PlayerPrefsTest, APolledPreferenceFollowsEveryChangeOfTheStore) {
    ASSERT_TRUE(PlayerPrefs::Open(dir / "polled", log.sink())) << log.all();
    // The fallback 7 is never stored below, so a 7 among the expected reads means that no usable
    // integer was found.
    PolledPrefInt polled("orderTicketPref", 7);
    // The rows run in order on one store and one polled object, so each builds on those before it
    // and cannot be moved freely. For the scratch copy: 5 is stored, the copy starts with 5, 6 is
    // written into it, and throwing it away brings 5 back. Text "1" reads as 7 because a value of
    // another type is not converted. The last row goes around the setters with plain SQL, and its
    // INSERT works because the newly opened database has no such key yet.
    struct Case {
        const char* what;
        std::function<void()> change;
        int reads;
    } const cases[] = {
        {"nothing stored", [] {}, 7},
        {"stored", [] { PlayerPrefs::SetInt("orderTicketPref", 1); }, 1},
        {"another key stored", [] { PlayerPrefs::SetInt("languagePref", 3); }, 1},
        {"stored again", [] { PlayerPrefs::SetInt("orderTicketPref", 0); }, 0},
        {"stored as text", [] { PlayerPrefs::SetString("orderTicketPref", "1"); }, 7},
        {"stored as int again", [] { PlayerPrefs::SetInt("orderTicketPref", 2); }, 2},
        {"deleted", [] { PlayerPrefs::DeleteKey("orderTicketPref"); }, 7},
        {"stored before all go", [] { PlayerPrefs::SetInt("orderTicketPref", 4); }, 4},
        {"all deleted", [] { PlayerPrefs::DeleteAll(); }, 7},
        {"stored for the scratch copy", [] { PlayerPrefs::SetInt("orderTicketPref", 5); }, 5},
        {"scratch copy begun", [] { PlayerPrefs::BeginScratch(); }, 5},
        {"stored in the scratch copy", [] { PlayerPrefs::SetInt("orderTicketPref", 6); }, 6},
        {"scratch copy thrown away", [] { PlayerPrefs::EndScratch(); }, 5},
        {"another database opened", [this] { PlayerPrefs::Open(dir / "other", log.sink()); }, 7},
        {"changed through the shared connection",
         [] { PlayerPrefs::Store().Exec("INSERT INTO prefs (key, type, value) VALUES ('orderTicketPref', 'int', 9)"); }, 9},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(polled.get(), c.reads) << c.what;
        // Asks a second time, when the kept value can be used, and compares it with a direct read
        // of the store.
        EXPECT_EQ(polled.get(), PlayerPrefs::GetInt("orderTicketPref", 7)) << c.what;
    }
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

}  // namespace
