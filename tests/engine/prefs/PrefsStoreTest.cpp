/*
 * Checks a key-value store kept in an SQLite file: values come back exactly, a refused write
 * leaves the earlier value, a kind mismatch reads as the default, and a write is on disk when its
 * call returns. The fixture gives each test its own directory, log and store, and Reopen attaches
 * the store to the file. Several tests write, close, open the same path again and read, so that
 * the answer can't come from memory. Others go round the store with RawExec and RawColumn, to
 * plant rows its setters would refuse or to see what the file really holds. Checks on the captured
 * log show that a failure names its key, file or statement.
 */
#include "engine/prefs/PrefsStore.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <variant>

#include "PrefsTestUtil.h"

using namespace prefstest;

namespace {

// The order of the members matters: they are destroyed in reverse, so the store goes before the
// log its sink writes to and before the directory that holds its file.
class PrefsStoreTest : public ::testing::Test {
protected:
    std::string dbPath() const { return dir / "prefs.db"; }
    // Uses the same path and the same log each time, so lines gathered before a reopen are still
    // there to be checked after it.
    void Reopen() { ASSERT_TRUE(store.Open(dbPath(), log.sink())) << log.all(); }

    TempDir dir;
    LogCapture log;
    PrefsStore store;
};

// Float == treats 0.0f and -0.0f as equal, so the round trip compares bit patterns instead. The
// memcpy reads them without breaking the aliasing rules.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

using Value = std::variant<int, float, std::string>;

// The name becomes the suffix of the generated test name, so it must be unique in its suite and
// hold only characters that gtest allows there.
struct RoundTripCase {
    const char* name;
    Value value;
};

class RoundTrip : public PrefsStoreTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Values must come back bit for bit after the process would have restarted.
TEST_P(RoundTrip, SurvivesReopen) {
    const Value& v = GetParam().value;
    Reopen();
    const std::string key = "k";
    // The lambda is compiled once for each alternative of the variant, and if constexpr drops the
    // branches for the other types. An int therefore reaches SetInt alone and is never converted
    // on its way to a setter.
    std::visit([&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, int>) {
            EXPECT_TRUE(store.SetInt(key, x));
        }
        if constexpr (std::is_same_v<T, float>) {
            EXPECT_TRUE(store.SetFloat(key, x));
        }
        if constexpr (std::is_same_v<T, std::string>) {
            EXPECT_TRUE(store.SetString(key, x));
        }
    }, v);
    store.Close();
    Reopen();
    std::visit([&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, int>) {
            // The defaults used here (12345 and "default") are values that no case stores, so a
            // lost value can't pass as a kept one. This also tells a stored empty string from an
            // absent key.
            EXPECT_EQ(store.GetInt(key, 12345), x);
        } else if constexpr (std::is_same_v<T, float>) {
            float got = store.GetFloat(key, 12345.0f);
            EXPECT_EQ(Bits(got), Bits(x)) << got << " vs " << x;
        } else {
            EXPECT_EQ(store.GetString(key, "default"), x);
        }
    }, v);
    // Neither the two opens nor the write may log anything when all goes well.
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

// The cases sit at the edges of each type: the int limits, the largest, lowest and smallest
// positive floats, and a negative zero. StringWithNul passes the length 3 because a string built
// from the bare literal would stop at the nul and hold just "a".
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTrip,
    ::testing::Values(
        RoundTripCase{"IntZero", 0}, RoundTripCase{"IntNegative", -1},
        RoundTripCase{"IntMax", std::numeric_limits<int>::max()},
        RoundTripCase{"IntMin", std::numeric_limits<int>::min()},
        RoundTripCase{"FloatSensitivity", 1.4f}, RoundTripCase{"FloatTenth", 0.1f},
        RoundTripCase{"FloatWhole", 3.0f}, RoundTripCase{"FloatNegativeZero", -0.0f},
        RoundTripCase{"FloatMax", std::numeric_limits<float>::max()},
        RoundTripCase{"FloatLowest", std::numeric_limits<float>::lowest()},
        RoundTripCase{"FloatDenormal", std::numeric_limits<float>::denorm_min()},
        RoundTripCase{"StringEmpty", std::string()},
        RoundTripCase{"StringArabic", std::string("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7")},
        RoundTripCase{"StringWithNul", std::string("a\0b", 3)},
        RoundTripCase{"StringLong", std::string(100000, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

// A NaN or an infinity never gets in: the setter refuses it with a line and the value before stays.
TEST_F(PrefsStoreTest, NonFiniteFloatsAreRefusedAndTheValueBeforeStays) {
    Reopen();
    ASSERT_TRUE(store.SetFloat("sensitivityValue", 1.5f));
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        // Cleared on each pass, so that every refusal has to log exactly one line of its own.
        log.lines.clear();
        EXPECT_FALSE(store.SetFloat("sensitivityValue", bad));
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find("\"sensitivityValue\""), std::string::npos) << log.lines[0];
        // The default 9.0f differs from the stored 1.5f, so reading 1.5f proves that the row is
        // still there.
        EXPECT_EQ(store.GetFloat("sensitivityValue", 9.0f), 1.5f);
    }
    EXPECT_TRUE(store.SetFloat("volumePref", 0.25f)) << "the statement is usable after a refusal";
    // Reading again after a reopen shows that the refusals left the file alone too, and not just
    // the open connection.
    store.Close();
    Reopen();
    EXPECT_EQ(store.GetFloat("sensitivityValue", 9.0f), 1.5f);
    EXPECT_EQ(store.GetFloat("volumePref", 9.0f), 0.25f);
}

struct StoredFloatCase {
    const char* name;
    const char* value;  // SQL literal written under type "float" by another program
};

class StoredFloat : public PrefsStoreTest, public ::testing::WithParamInterface<StoredFloatCase> {};

TEST_P(StoredFloat, ThatIsNotAFiniteFloatReadsAsTheDefault) {
    Reopen();
    // The first open is needed to create the prefs table in the new file; without it the raw
    // INSERT would fail. The store is closed while the other connection writes.
    store.Close();
    RawExec(dbPath(), std::string("INSERT INTO prefs VALUES('renderScale', 'float', ") + GetParam().value + ")");
    Reopen();
    const float got = store.GetFloat("renderScale", 0.75f);
    EXPECT_EQ(got, 0.75f);
}

// SQLite reads 9e999 as infinity, since it overflows a double. 1e300 is a finite double but lies
// beyond a float's limit of about 3.4e38, so it has to be caught when it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredFloat,
    ::testing::Values(StoredFloatCase{"Null", "NULL"}, StoredFloatCase{"Infinity", "9e999"},
                      StoredFloatCase{"MinusInfinity", "-9e999"}, StoredFloatCase{"PastAFloat", "1e300"},
                      StoredFloatCase{"Text", "'0.5'"}, StoredFloatCase{"Blob", "x'00ff'"}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Kind { Int, Float, String };

struct MismatchCase {
    const char* name;
    Kind stored;
    Kind read;
};

class TypeMismatch : public PrefsStoreTest, public ::testing::WithParamInterface<MismatchCase> {};

// A typed store never converts: another kind under the key reads as the caller's default.
TEST_P(TypeMismatch, ReadsDefault) {
    const auto& c = GetParam();
    Reopen();
    // Each stored value would convert easily (1, 1.0f, "1"). A store that converted would answer 1
    // or "1", which differs from the defaults 77, 7.5f and "dflt" below.
    switch (c.stored) {
        case Kind::Int: store.SetInt("k", 1); break;
        case Kind::Float: store.SetFloat("k", 1.0f); break;
        case Kind::String: store.SetString("k", "1"); break;
    }
    switch (c.read) {
        case Kind::Int: EXPECT_EQ(store.GetInt("k", 77), 77); break;
        case Kind::Float: EXPECT_EQ(store.GetFloat("k", 7.5f), 7.5f); break;
        case Kind::String: EXPECT_EQ(store.GetString("k", "dflt"), "dflt"); break;
    }
    // HasKey asks about the key whatever its kind, so a read that fell back to the default doesn't
    // mean that the key is absent.
    EXPECT_TRUE(store.HasKey("k"));
}

// These are all six ordered pairs of two different kinds; a new Kind needs pairs in both
// directions with each of the others.
INSTANTIATE_TEST_SUITE_P(Kinds, TypeMismatch,
                         ::testing::Values(MismatchCase{"IntAsFloat", Kind::Int, Kind::Float},
                                           MismatchCase{"IntAsString", Kind::Int, Kind::String},
                                           MismatchCase{"FloatAsInt", Kind::Float, Kind::Int},
                                           MismatchCase{"FloatAsString", Kind::Float, Kind::String},
                                           MismatchCase{"StringAsInt", Kind::String, Kind::Int},
                                           MismatchCase{"StringAsFloat", Kind::String, Kind::Float}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, WritingAnotherKindReplacesTheType) {
    Reopen();
    store.SetInt("k", 5);
    store.SetString("k", "five");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "five");
    // The raw query must give exactly one row, so the string took the place of the int and was not
    // stored beside it.
    EXPECT_EQ(RawColumn(dbPath(), "SELECT type FROM prefs WHERE key = 'k'"), std::vector<std::string>{"string"});
}

// SQLite's file change counter (big-endian, at byte 24 of the header) counts committed writes.
uint32_t ChangeCounter(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char b[28] = {};
    // Reads 28 bytes, just enough to include the four at offsets 24 to 27.
    f.read(reinterpret_cast<char*>(b), sizeof b);
    // Each byte is widened to uint32_t before its shift, because an unsigned char would become a
    // signed int and a high byte shifted by 24 could overflow it. Bytes 0, 0, 1, 2 give 258.
    return uint32_t(b[24]) << 24 | uint32_t(b[25]) << 16 | uint32_t(b[26]) << 8 | uint32_t(b[27]);
}

TEST_F(PrefsStoreTest, StoringTheValueAKeyHasWritesNothingAndAnyOtherValueOrKindWrites) {
    Reopen();
    store.SetInt("runs", 3);
    store.SetFloat("volume", 0.5f);
    store.SetString("name", "ana");
    // The field writes says whether the counter has to move when set runs.
    struct Case {
        const char* what;
        std::function<void()> set;
        bool writes;
    } const cases[] = {
        {"the same int", [&] { store.SetInt("runs", 3); }, false},
        {"the same float", [&] { store.SetFloat("volume", 0.5f); }, false},
        {"the same string", [&] { store.SetString("name", "ana"); }, false},
        {"another int", [&] { store.SetInt("runs", 4); }, true},
        {"another float", [&] { store.SetFloat("volume", 0.25f); }, true},
        {"another string", [&] { store.SetString("name", "bo"); }, true},
        {"the same number as a float", [&] { store.SetFloat("runs", 4.0f); }, true},
        {"a new key", [&] { store.SetInt("fresh", 0); }, true},
    };
    // The cases depend on their order. "another int" leaves 4 under "runs", and a later case
    // stores 4.0f there, so that only the kind differs and a write is still due.
    for (const Case& c : cases) {
        const uint32_t before = ChangeCounter(dbPath());
        c.set();
        EXPECT_EQ(ChangeCounter(dbPath()) != before, c.writes) << c.what;
    }
    // "runs" ended as a float, so the int read gets its default while the float read gets 4.
    EXPECT_EQ(store.GetInt("runs", -1), -1);
    EXPECT_FLOAT_EQ(store.GetFloat("runs"), 4.0f);
    EXPECT_EQ(store.GetString("name"), "bo");
}

TEST_F(PrefsStoreTest, AbsentKeysReadAsDefaults) {
    Reopen();
    EXPECT_FALSE(store.HasKey("currentDay"));
    EXPECT_EQ(store.GetInt("currentDay"), 0);
    EXPECT_EQ(store.GetInt("endlessModeInterstitialCounter", 2), 2);
    EXPECT_EQ(store.GetFloat("sensitivityValue", 1.4f), 1.4f);
    EXPECT_EQ(store.GetString("name", "anon"), "anon");
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAllPersist) {
    Reopen();
    store.SetInt("currentDay", 3);
    store.SetFloat("volumePref", 0.25f);
    store.SetString("name", "cook");
    EXPECT_TRUE(store.HasKey("currentDay") && store.HasKey("volumePref") && store.HasKey("name"));

    EXPECT_TRUE(store.DeleteKey("currentDay"));
    // Deleting a key that was never set counts as success.
    EXPECT_TRUE(store.DeleteKey("never-set"));
    store.Close();
    Reopen();
    EXPECT_FALSE(store.HasKey("currentDay"));
    EXPECT_EQ(store.GetInt("currentDay", 9), 9);
    EXPECT_EQ(store.GetFloat("volumePref"), 0.25f);

    EXPECT_TRUE(store.DeleteAll());
    store.Close();
    Reopen();
    EXPECT_FALSE(store.HasKey("volumePref"));
    EXPECT_FALSE(store.HasKey("name"));
}

// Keys are bound as parameters, so quotes, SQL and LIKE wildcards are just characters.
TEST_F(PrefsStoreTest, KeysWithQuotesAndSqlStayPlainKeys) {
    // The last entries are near twins that must stay apart: "key" against the same word with a nul
    // and a tail (8 bytes in all), in capitals, and after a space. The empty string is a key like
    // any other.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'; DROP TABLE prefs; --",
        "x'); DELETE FROM prefs; --",
        "%",
        "_",
        "",
        std::string("key\0tail", 8),
        "key",
        "KEY",
        " key",
    };
    Reopen();
    // Each key gets its own number, so two keys that fell together would show up. The key with the
    // nul holds 107 and "key" holds 108; if the nul cut the first short, both would read 108.
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store.SetInt(keys[i], static_cast<int>(i) + 100));
    store.Close();
    Reopen();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store.HasKey(keys[i])) << i;
        EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    }
    // As a LIKE pattern "k%" would match "key", so this fails if the lookup ever stops being an
    // exact comparison.
    EXPECT_FALSE(store.HasKey("k%"));
    // The full count also shows that the keys containing DROP and DELETE did not run as SQL.
    EXPECT_EQ(RawColumn(dbPath(), "SELECT count(*) FROM prefs"), std::vector<std::string>{std::to_string(keys.size())});
    EXPECT_EQ(RawColumn(dbPath(), "SELECT key FROM prefs WHERE key LIKE 'it%'"), std::vector<std::string>{"it's"});

    // Matched as a pattern, "%" would delete every row, and the two checks after it would fail.
    EXPECT_TRUE(store.DeleteKey("%"));
    EXPECT_TRUE(store.HasKey("_"));
    EXPECT_TRUE(store.HasKey("key"));
}

// A value is on disk when the call returns: a process killed right after it loses nothing.
TEST_F(PrefsStoreTest, WriteSurvivesSigkillRightAfterTheCall) {
    Reopen();
    store.SetInt("old", 1);
    store.SetInt("currentDay", 1);
    // Closed before the fork because an SQLite connection must not be carried into a child
    // process. The child opens its own.
    store.Close();

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefsStore child;
        child.Open(dbPath(), [](const std::string&) {});
        child.SetInt("currentDay", 4);
        child.SetFloat("volumePref", 0.3f);
        child.SetString("lastScene", "Kitchen");
        child.DeleteKey("old");
        // SIGKILL can't be caught, so no destructor, Close or exit handler gets a chance to save
        // anything. The _exit after it matters only if raise fails; the parent then sees a normal
        // exit and the test fails.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    // Waiting here makes sure that the child is gone before the file is opened again.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    Reopen();
    EXPECT_EQ(store.GetInt("currentDay"), 4);
    EXPECT_EQ(store.GetFloat("volumePref"), 0.3f);
    EXPECT_EQ(store.GetString("lastScene"), "Kitchen");
    EXPECT_FALSE(store.HasKey("old"));
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(PrefsStoreTest, FailedWriteIsLoggedAndKeepsTheOldValue) {
    Reopen();
    store.SetFloat("volumePref", 0.5f);
    // query_only makes SQLite refuse changes on this connection while reads go on working, which
    // gives a failing write without touching file permissions.
    ASSERT_TRUE(store.Exec("PRAGMA query_only = 1"));
    EXPECT_FALSE(store.SetFloat("volumePref", 0.9f));
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find("\"volumePref\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(dbPath()), std::string::npos) << log.lines[0];
    EXPECT_EQ(store.GetFloat("volumePref"), 0.5f);
}

TEST_F(PrefsStoreTest, ExecFailureNamesTheStatement) {
    Reopen();
    // The bracket is never closed, so SQLite rejects the statement as a syntax error.
    EXPECT_FALSE(store.Exec("CREATE TABLE oops("));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("CREATE TABLE oops("), std::string::npos) << log.lines[0];
}

// Uses no fixture and never calls Open: setters, getters and Exec must work on a store that has no
// file, and persistent() tells the two states apart.
TEST(PrefsStoreDefault, WorksInMemoryBeforeOpen) {
    PrefsStore store;
    EXPECT_FALSE(store.persistent());
    store.SetInt("a", 3);
    store.SetString("b", "x");
    EXPECT_EQ(store.GetInt("a"), 3);
    EXPECT_EQ(store.GetString("b"), "x");
    EXPECT_TRUE(store.Exec("CREATE TABLE scores(name TEXT, points INTEGER)"));
}

}  // namespace

// Makes the same changes visible in the copy and invisible in the file, first through a second
// store during the scratch and then through the first one after it ends.
TEST_F(PrefsStoreTest, AScratchCopyIsReadAndWrittenThenThrownAwayLeavingTheFileAsItWas) {
    Reopen();
    store.SetInt("runs", 3);
    store.SetString("name", "ana");
    store.SetFloat("volume", 0.5f);

    ASSERT_TRUE(store.BeginScratch());
    EXPECT_TRUE(store.scratch());
    EXPECT_EQ(store.GetInt("runs"), 3) << "the copy starts with what was stored";
    // The path is empty during a scratch and is the file's again after EndScratch.
    EXPECT_EQ(store.path(), "");
    store.SetInt("runs", 4);
    store.SetInt("fresh", 1);
    store.DeleteKey("name");
    EXPECT_EQ(store.GetInt("runs"), 4);
    EXPECT_FALSE(store.HasKey("name"));
    {
        // Nothing reached the file meanwhile.
        PrefsStore other;
        ASSERT_TRUE(other.Open(dbPath(), log.sink()));
        EXPECT_EQ(other.GetInt("runs"), 3);
        EXPECT_FALSE(other.HasKey("fresh"));
        EXPECT_EQ(other.GetString("name"), "ana");
    }
    // The hardest case for the file: everything in the copy goes, yet "runs", "name" and "volume"
    // must all read as before once the scratch ends.
    ASSERT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("volume"));

    store.EndScratch();
    EXPECT_FALSE(store.scratch());
    EXPECT_EQ(store.path(), dbPath());
    EXPECT_EQ(store.GetInt("runs"), 3);
    EXPECT_FALSE(store.HasKey("fresh"));
    EXPECT_EQ(store.GetString("name"), "ana");
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.5f);
    store.SetInt("runs", 5);
    // There is no Close first, so Open must also cope with a store that is already open.
    Reopen();
    EXPECT_EQ(store.GetInt("runs"), 5) << "writes after the scratch are stored again";
}
