/*
 * Tests how the menu's links are read from a JSON file and opened. The loader is run on the
 * shipped settings and on a temporary file rewritten for each bad case, and reports through a
 * return value, the links and a list of problems. The last test replaces the launcher with a
 * recorder, so pressing the buttons opens no browser.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/Content.h"
#include "engine/platform/Links.h"
#include "engine/scene/World.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuLinks.h"
#include "tests/support/GameScope.h"

namespace {

TEST(MenuLinks, TheShippedSettingsHoldThreeLinksTheOpenerAccepts) {
    MenuLinks links;
    std::vector<std::string> problems;
    ASSERT_TRUE(MenuLinks::Load(Content::Path(MenuLinks::kFile), links, problems)) << problems.front();
    for (const std::string* url : {&links.x, &links.itchIo, &links.steamPage}) EXPECT_EQ(Links::Check(*url), "") << *url;
    EXPECT_NE(links.x, links.itchIo);
    EXPECT_NE(links.itchIo, links.steamPage);
}

// Loading is field by field: a bad link keeps its earlier value while the good ones are taken,
// although Load returns false. JSON that does not parse changes nothing, not even the x that comes
// before the break.
TEST(MenuLinks, EachBadLinkIsNamedWithItsPlaceAndOnlyItKeepsWhatWasThere) {
    const auto dir = std::filesystem::path(NG_TEST_ARTIFACTS) / ("menu-links" + std::string("-") + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "links.json").string();
    struct Case {
        const char* json;
        const char* error;
        const char* x;  // what the x link holds afterwards
        const char* steamPage;
        // The misspelt "steam" counts twice, once as an unknown field and once because steamPage
        // is then missing.
        size_t problems = 1;  // the first one is `error`
    };
    const char* kept = "https://kept.example/";
    const Case cases[] = {
        {R"({"x": "https://a.example/", "itchIo": "https://b.example/", "steamPage": 3})", "/steamPage: expected a string",
         "https://a.example/", kept},
        {R"({"x": "https://a.example/", "itchIo": "https://b.example/", "steam": "https://c.example/"})",
         "/steam: unknown field \"steam\"", "https://a.example/", kept, 2},
        {R"({"x": "https://a.example/", "itchIo": "https://b.example/"})", "/steamPage: missing link", "https://a.example/", kept},
        {R"({"x": "ftp://a.example/", "itchIo": "https://b.example/", "steamPage": "https://c.example/?s=1&t=2"})",
         "/x: only http and https", kept, "https://c.example/?s=1&t=2"},
        {R"({"x": "https://a.example/",)", "bad JSON at line 1, column 28", kept, kept},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << c.json;
        MenuLinks links;
        // Both start with a value that no case contains, so an untouched link can be told from a
        // loaded one.
        links.x = links.steamPage = kept;
        std::vector<std::string> problems;
        EXPECT_FALSE(MenuLinks::Load(file, links, problems)) << c.json;
        ASSERT_EQ(problems.size(), c.problems) << c.json;
        // Even a parse error carries a place, the root "/", so each problem starts with the file
        // and a path.
        for (const std::string& p : problems) EXPECT_EQ(p.rfind(file + ": /", 0), 0u) << p;
        EXPECT_NE(problems[0].find(c.error), std::string::npos) << problems[0];
        EXPECT_EQ(links.x, c.x) << c.json;
        EXPECT_EQ(links.steamPage, c.steamPage) << c.json;
    }
    std::vector<std::string> problems;
    MenuLinks links;
    EXPECT_FALSE(MenuLinks::Load((dir / "missing.json").string(), links, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("missing.json"), std::string::npos) << problems[0];
}

TEST(MenuLinks, TheMenuButtonsOpenTheirOwnLinkThroughTheOpener) {
    GameScope scope;
    std::vector<std::vector<std::string>> opened;
    // Receives the command as separate arguments, the program and then the link. Comparing the
    // whole list also checks the order and that each button launches once.
    Links::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    auto* menu = World::Get().CreateObject("UI")->AddComponent<MainMenu>();
    menu->OpenX();
    menu->OpenItchIo();
    menu->OpenSteamPage();
    const MenuLinks& links = MenuLinks::Shipped();
    const std::vector<std::vector<std::string>> want = {
        {"xdg-open", links.x}, {"xdg-open", links.itchIo}, {"xdg-open", links.steamPage}};
    EXPECT_EQ(opened, want);
}

}  // namespace
