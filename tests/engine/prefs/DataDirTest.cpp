/*
 * Tests how the default data directory is chosen from XDG_DATA_HOME and HOME. Each case sets or
 * removes both variables, compares the resulting path, and leaves the fixture to restore the
 * process environment, which later tests share.
 */
#include "engine/prefs/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// An absent optional means the variable is not set at all, while "" means it is set but empty; the
// cases need both.
struct EnvCase {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
};

class DefaultDataDirTest : public ::testing::TestWithParam<EnvCase> {
protected:
    void SetUp() override {
        // The value is copied into a string, as the pointer from getenv may not outlive the
        // changes the test makes.
        for (auto& [var, saved] : saved_)
            if (const char* v = std::getenv(var)) saved = v;
    }
    void TearDown() override {
        for (auto& [var, saved] : saved_) Set(var, saved);
    }
    // Removing the variable for an absent value lets TearDown bring back "not set" as such, not as
    // an empty string.
    static void Set(const char* var, const std::optional<std::string>& value) {
        if (value)
            setenv(var, value->c_str(), 1);
        else
            unsetenv(var);
    }

private:
    std::pair<const char*, std::optional<std::string>> saved_[2] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
};

TEST_P(DefaultDataDirTest, FollowsTheEnvironment) {
    Set("XDG_DATA_HOME", GetParam().xdg);
    Set("HOME", GetParam().home);
    EXPECT_EQ(DefaultDataDir(), GetParam().expected);
}

// An absolute XDG path wins even with no HOME. A relative or empty one is passed over for HOME,
// and with neither usable the result is relative to the working directory.
INSTANTIATE_TEST_SUITE_P(
    Env, DefaultDataDirTest,
    ::testing::Values(EnvCase{"XdgAbsolute", "/srv/data", "/home/u", "/srv/data/nightgrill"},
                      EnvCase{"XdgRelativeIgnored", "data", "/home/u", "/home/u/.local/share/nightgrill"},
                      EnvCase{"XdgEmptyIgnored", "", "/home/u", "/home/u/.local/share/nightgrill"},
                      EnvCase{"XdgUnset", std::nullopt, "/home/u", "/home/u/.local/share/nightgrill"},
                      EnvCase{"NoHome", std::nullopt, std::nullopt, "./nightgrill-data"},
                      EnvCase{"EmptyHome", std::nullopt, "", "./nightgrill-data"},
                      EnvCase{"XdgWithoutHome", "/x", std::nullopt, "/x/nightgrill"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
