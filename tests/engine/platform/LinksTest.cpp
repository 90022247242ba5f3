#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Links.h"

struct LinkCase {
    std::string url;
    bool opened;
};

class LinkOpening : public ::testing::TestWithParam<LinkCase> {
protected:
    std::vector<std::vector<std::string>> launched;
    std::vector<std::string> logged;
    int listener = 0;
    void SetUp() override {
        Links::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        listener = Debug::AddListener([this](const std::string& m, LogType) { logged.push_back(m); });
    }
    void TearDown() override {
        Debug::RemoveListener(listener);
        Links::SetLauncher(nullptr);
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
        EXPECT_EQ(logged[0].rfind("Refused to open link (", 0), 0u) << logged[0];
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
                      LinkCase{"https://example.com/a&b", false}, LinkCase{"https://example.com/a b", false},
                      LinkCase{"https://example.com/\nhttps://evil", false}, LinkCase{"https://example.com/\x01", false},
                      LinkCase{"https://example.com/'quoted'", false}, LinkCase{"https://exämple.com", false},
                      LinkCase{"--help https://example.com", false}));
