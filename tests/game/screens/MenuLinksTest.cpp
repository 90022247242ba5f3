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

namespace {

TEST(MenuLinks, TheShippedSettingsHoldThreeLinksTheOpenerAccepts) {
    MenuLinks links;
    std::string error;
    ASSERT_TRUE(MenuLinks::Load(Content::Path(MenuLinks::kFile), links, &error)) << error;
    for (const std::string* url : {&links.x, &links.itchIo, &links.steamPage}) EXPECT_EQ(Links::Check(*url), "") << *url;
    EXPECT_NE(links.x, links.itchIo);
    EXPECT_NE(links.itchIo, links.steamPage);
}

TEST(MenuLinks, ABrokenFileNamesTheFileAndThePlaceAndKeepsWhatWasThere) {
    const auto dir = std::filesystem::path(NG_TEST_ARTIFACTS) / ("menu-links" + std::string("-") + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "links.json").string();
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"x": "https://a.example/", "itchIo": "https://b.example/", "steamPage": 3})", "/steamPage: expected"},
        {R"({"x": "https://a.example/", "itchIo": "https://b.example/", "steam": "https://c.example/"})", "unknown field \"steam\""},
        {R"({"x": "https://a.example/", "itchIo": "https://b.example/"})", "/steamPage: missing link"},
        {R"({"x": "ftp://a.example/", "itchIo": "https://b.example/", "steamPage": "https://c.example/"})", "/x: only http and https"},
        {R"({"x": "https://a.example/",)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << c.json;
        MenuLinks links;
        links.x = "https://kept.example/";
        std::string error;
        EXPECT_FALSE(MenuLinks::Load(file, links, &error)) << c.json;
        EXPECT_EQ(error.rfind(file, 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(links.x, "https://kept.example/");
    }
    std::string error;
    MenuLinks links;
    EXPECT_FALSE(MenuLinks::Load((dir / "missing.json").string(), links, &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(MenuLinks, TheMenuButtonsOpenTheirOwnLinkThroughTheOpener) {
    std::vector<std::vector<std::string>> opened;
    Links::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    World::Get().Reset();
    auto* menu = World::Get().CreateObject("UI")->AddComponent<MainMenu>();
    menu->OpenX();
    menu->OpenItchIo();
    menu->OpenSteamPage();
    Links::SetLauncher(nullptr);
    World::Get().Reset();
    const MenuLinks& links = MenuLinks::Shipped();
    const std::vector<std::vector<std::string>> want = {
        {"xdg-open", links.x}, {"xdg-open", links.itchIo}, {"xdg-open", links.steamPage}};
    EXPECT_EQ(opened, want);
}

}  // namespace
