/*
 * Covers screen size, resolution list and cursor state while no window exists, and how a
 * resolution is written as text. Screen and Cursor keep their state for the whole process, so the
 * tests that change it end by setting plain values for whichever test runs next.
 */
#include <gtest/gtest.h>

#include "engine/platform/Cursor.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

// Without a window the screen is a fixed size that menus can still list and switch.
TEST(HeadlessScreen, ListsItsOneResolutionAndFollowsSwitches) {
    // A window left open by an earlier test would make the checks below meaningless, so the test
    // stops here.
    ASSERT_EQ(Window::Get(), nullptr);
    auto list = Screen::resolutions();
    ASSERT_EQ(list.size(), 1u);
    // Compared with the current size, not with fixed numbers, so an earlier switch does not
    // matter.
    EXPECT_EQ(list[0], (Resolution{Screen::width(), Screen::height(), 60}));
    Screen::SetResolution(1920, 1080, true);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::currentResolution().ToString(), "1920 x 1080 @ 60Hz");
    Screen::SetResolution(1280, 720, false);
}

TEST(ResolutionName, NamesTheRefreshRateOnlyWhenItIsKnown) {
    struct Case {
        Resolution r;
        const char* name;
    } cases[] = {
        {{1280, 720, 60}, "1280 x 720 @ 60Hz"},
        {{1920, 1080, 144}, "1920 x 1080 @ 144Hz"},
        {{1280, 720, 0}, "1280 x 720"},
        {{800, 600, -1}, "800 x 600"},
    };
    // Zero and negative rates both count as unknown: {800, 600, -1} gives "800 x 600" with no
    // rate.
    for (const Case& c : cases) EXPECT_EQ(c.r.ToString(), c.name);
}

TEST(HeadlessScreen, CursorStateIsKeptForTheWindowToCome) {
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
}
