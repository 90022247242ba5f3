/*
 * Checks how links are handed to the desktop opener, in two set-ups. One swaps the launcher for a
 * recorder, so the test sees the exact argument list and no process starts; it covers which
 * addresses pass, which are refused, and when a repeat is dropped. The other puts a small script,
 * or nothing, on an otherwise empty PATH and lets a real child run, to see what is logged when it
 * is absent, fails or succeeds. Both read the log through EngineScope and move time on by stepping
 * the World.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Links.h"
#include "engine/scene/World.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineScope.h"

struct LinkCase {
    std::string url;
    bool opened;
};

class LinkOpening : public ::testing::TestWithParam<LinkCase> {
protected:
    EngineScope scope;
    std::vector<std::vector<std::string>> launched;
    // Refers into scope, so scope has to be declared, and therefore built, before it.
    std::vector<std::string>& logged = scope.log;
    void SetUp() override {
        // Returning true reports a successful start, so a false from Links::Open in these tests
        // can only come from its own refusal.
        Links::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
};

TEST_P(LinkOpening, OnlyPlainWebLinksReachXdgOpen) {
    const auto& c = GetParam();
    EXPECT_EQ(Links::Open(c.url), c.opened);
    if (c.opened) {
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        EXPECT_TRUE(logged.empty());
    } else {
        EXPECT_TRUE(launched.empty());
        ASSERT_EQ(logged.size(), 1u);
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(logged[0].rfind("Refused to open link (", 0), 0u) << logged[0];
        // One refused address contains a line break; printed raw, it would make a single refusal
        // look like two log entries.
        EXPECT_EQ(logged[0].find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkOpening,
    ::testing::Values(LinkCase{"https://example.itch.io/night-grill", true}, LinkCase{"http://example.com/a_b-c.d~e/%20", true},
                      LinkCase{"HTTPS://Example.com", true}, LinkCase{"https://store.example.com/app/12345/#reviews", true},
                      LinkCase{"file:///etc/passwd", false}, LinkCase{"ftp://example.com", false},
                      LinkCase{"javascript:alert(1)", false}, LinkCase{"steam://store/123", false},
                      LinkCase{"", false}, LinkCase{"https://", false}, LinkCase{"https:///path", false},
                      LinkCase{"https://example.com/;rm -rf ~", false}, LinkCase{"https://example.com/$(reboot)", false},
                      LinkCase{"https://example.com/`id`", false}, LinkCase{"https://example.com/a|b", false},
                      LinkCase{"https://example.com/a b", false},
                      LinkCase{"https://store.example.com/app/12345/?utm_source=menu&utm_medium=game", true},
                      LinkCase{"https://example.com/search?q=night+grill&page=2#top", true},
                      LinkCase{"https://example.com/a?x=%2F%3d", true}, LinkCase{"https://example.com/a?x=%2", false},
                      LinkCase{"https://example.com/a?x=%zz", false}, LinkCase{"https://?q=1", false},
                      LinkCase{"https://example.com/?q=\x1b[2J", false}, LinkCase{"https://example.com/?q=<script>", false},
                      LinkCase{"https://example.com/\nhttps://evil", false}, LinkCase{"https://example.com/\x01", false},
                      LinkCase{"https://example.com/'quoted'", false}, LinkCase{"https://exämple.com", false},
                      LinkCase{"--help https://example.com", false}),
    [](const auto& info) { return CaseName(info.index, std::string(info.param.opened ? "opens " : "refuses ") + info.param.url); });

// Borrows the parameterised fixture only for its recorder; GetParam must not be called here, as a
// TEST_F has no parameter.
TEST_F(LinkOpening, TheSameLinkAskedForAgainWithinASecondOpensOnce) {
    const std::string a = "https://example.com/a", b = "https://example.com/b";
    EXPECT_TRUE(Links::Open(a));
    EXPECT_TRUE(Links::Open(a)) << "a repeat is not a failure";
    EXPECT_TRUE(Links::Open(b)) << "another link is not a repeat";
    // 30 steps of 1/60 make half a second of game time. The link b was opened in between, yet a
    // still counts as a repeat, so remembering only the last address would not pass.
    for (int i = 0; i < 30; ++i) World::Get().Step(1.0 / 60);
    EXPECT_TRUE(Links::Open(a));
    EXPECT_EQ(launched.size(), 2u) << "half a second later it is still the same click";
    // Now 70 steps, about 1.17 s, have passed since a was launched, but only 40, about 0.67 s,
    // since its dropped repeat. The third launch therefore shows that a dropped repeat does not
    // start the second over.
    for (int i = 0; i < 40; ++i) World::Get().Step(1.0 / 60);
    EXPECT_TRUE(Links::Open(a));
    ASSERT_EQ(launched.size(), 3u);
    EXPECT_EQ(launched[0][1], a);
    EXPECT_EQ(launched[1][1], b);
    EXPECT_EQ(launched[2][1], a);
}

// One behaviour of the opener: started is what Links::Open must return at once, and logged is text
// the log must contain later, with "" meaning that nothing may be logged.
struct OpenerCase {
    const char* name;
    const char* script;  // the fake xdg-open's body, or null for none on the path
    bool started;
    const char* logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

class RealOpener : public ::testing::TestWithParam<OpenerCase> {
protected:
    EngineScope scope;
    void SetUp() override {
        // Process id and case name keep test processes running at the same time out of each
        // other's directory.
        dir = std::filesystem::path(NG_TEST_ARTIFACTS) / ("opener-" + std::to_string(::getpid()) + "-" + GetParam().name);
        std::filesystem::create_directories(dir);
        // Copied into a string before setenv, which may invalidate the pointer getenv returned; a
        // null pointer must not reach std::string.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Replaces PATH instead of adding to it, so an xdg-open installed on the machine cannot be
        // picked up. The script needs no PATH itself: its shell is named by full path and exit is
        // built in.
        setenv("PATH", dir.c_str(), 1);
        headless = Application::state().headless;
        // The flag is shared by the whole process, so TearDown puts the old value back for later
        // tests.
        Application::state().headless = false;
    }
    void TearDown() override {
        Application::state().headless = headless;
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string oldPath;
    bool headless = false;
    std::vector<std::string>& logged = scope.log;
};

TEST_P(RealOpener, AMissingOrFailingOpenerIsReported) {
    const OpenerCase& c = GetParam();
    if (c.script) {
        const auto exe = dir / "xdg-open";
        // The temporary stream closes the file at the end of this statement; Linux refuses to
        // execute a file that is still open for writing.
        std::ofstream(exe) << "#!/bin/sh\n" << c.script << "\n";
        std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(Links::Open("https://example.com/?q=1&r=2"), c.started);
    // A child's exit is known only some time after Open returned, so the loop steps and sleeps
    // until something is logged, for 600 rounds of 5 ms or about 3 s at most. When nothing should
    // be logged it stops after 31 sleeps, about 155 ms. With no opener the loop is skipped: the
    // message must already be there.
    for (int i = 0; i < 600 && logged.empty() && c.started; ++i) {
        World::Get().Step(1.0 / 60);
        if (std::string(c.logged).empty() && i > 30) break;
        usleep(5000);
    }
    if (std::string(c.logged).empty()) {
        // The streamed front() is evaluated only when the check fails, which means the log has an
        // entry.
        EXPECT_TRUE(logged.empty()) << logged.front();
        return;
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("https://example.com/?q=1&r=2"), std::string::npos) << logged[0];
}

INSTANTIATE_TEST_SUITE_P(
    Openers, RealOpener,
    ::testing::Values(OpenerCase{"Missing", nullptr, false, "Could not start xdg-open"},
                      OpenerCase{"FailsWithStatus", "exit 4", true, "xdg-open failed (exit status 4)"},
                      OpenerCase{"Succeeds", "exit 0", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });
