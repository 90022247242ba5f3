/*
 * Creates a small hidden window with a GL context, checks its size and focus events, then destroys
 * it. It skips itself when neither display variable is set.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Window.h"

namespace {
bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
}  // namespace

TEST(Window, MakesAGlContextOfTheAskedSize) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    WindowSettings s;
    s.width = 320;
    s.height = 200;
    s.hidden = true;
    Window* w = Window::Create(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Window::Get(), w);
    EXPECT_EQ(w->width(), 320);
    EXPECT_EQ(w->height(), 200);
    EXPECT_GT(w->drawableWidth(), 0);
    EXPECT_NE(w->GetProcAddress("glClear"), nullptr);
    EXPECT_FALSE(w->closeRequested());

    int lost = 0;
    w->onFocusLost.AddListener([&] { ++lost; });
    w->NotifyFocus(true);
    w->NotifyFocus(false);
    // The window is already unfocused, so this repeat raises nothing and the count stays at 1.
    w->NotifyFocus(false);
    EXPECT_EQ(lost, 1);
    w->SwapBuffers();
    Window::Destroy();
    EXPECT_EQ(Window::Get(), nullptr);
}
