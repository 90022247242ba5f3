#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "PrefsTestUtil.h"

using namespace prefstest;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void TearDown() override { PlayerPrefs::Store().Open(":memory:"); }
    TempDir dir;
    LogCapture log;
};

TEST_F(PlayerPrefsTest, OpenCreatesTheDataDirectoryAndPersists) {
    const std::string data = dir / "a/b/nightgrill";
    ASSERT_TRUE(PlayerPrefs::Open(data, log.sink())) << log.all();
    EXPECT_TRUE(fs::is_regular_file(data + "/prefs.db"));
    PlayerPrefs::SetInt("currentDay", 2);
    PlayerPrefs::SetFloat("ResolutionScaleValue", 0.75f);
    PlayerPrefs::SetString("name", "cook");
    PlayerPrefs::Save();

    ASSERT_TRUE(PlayerPrefs::Open(data, log.sink()));
    EXPECT_EQ(PlayerPrefs::GetInt("currentDay"), 2);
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
    EXPECT_EQ(RawColumn(data + "/prefs.db", "SELECT points FROM scores"), std::vector<std::string>{"40"});
    EXPECT_EQ(PlayerPrefs::Store().path(), data + "/prefs.db");
}

TEST_F(PlayerPrefsTest, UncreatableDirectoryStillRunsInMemory) {
    WriteBytes(dir / "file", "");
    const std::string data = dir / "file/nightgrill";
    EXPECT_FALSE(PlayerPrefs::Open(data, log.sink()));
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find("\"" + data + "\""), std::string::npos) << log.lines[0];
    EXPECT_FALSE(PlayerPrefs::Store().persistent());
    PlayerPrefs::SetInt("vsyncPref", 0);
    EXPECT_EQ(PlayerPrefs::GetInt("vsyncPref", 1), 0);
}

}  // namespace
