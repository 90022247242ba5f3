/*
 * Runs a hidden SDL window with real input devices and checks that events put on SDL's queue come
 * out as engine state. The path is the same throughout: push an event carrying the window's id,
 * step the World once so the queue is read, then query Input, the window or Application. The
 * fixture creates the window before the input driver and closes them in the reverse order, and
 * without a display the tests are skipped.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

namespace {
// Either variable will do: the first is set under X11, the second under Wayland.
bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

class WindowTest : public ::testing::Test {
protected:
    EngineScope scope;
    Window* window = nullptr;
    void SetUp() override {
        // Skipping leaves SetUp and the test body is not run, but GoogleTest still calls TearDown,
        // which is why that one checks for a null window.
        if (!HaveDisplay()) GTEST_SKIP() << "no display";
        WindowSettings s;
        s.width = 320;
        s.height = 200;
        s.hidden = true;
        window = Window::Create(s);
        ASSERT_NE(window, nullptr);
        // Real devices for these tests: the driver reads the window's own events.
        InputDriver::Get().Init(true);
    }
    void TearDown() override {
        if (!window) return;
        // The devices close while the window that opened them is still there.
        InputDriver::Get().Shutdown();
        Window::Destroy();
    }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error, so only 1 will do.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // An event of the test window itself, as the window manager sends it.
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = event;
        Push(e);
    }
    Uint32 windowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeHandle())); }
};
}  // namespace

TEST_F(WindowTest, MakesAGlContextOfTheAskedSize) {
    EXPECT_EQ(Window::Get(), window);
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(window->height(), 200);
    // Not compared with 320, because on a high-density display the drawable has more pixels than
    // the window has units.
    EXPECT_GT(window->drawableWidth(), 0);
    EXPECT_NE(window->GetProcAddress("glClear"), nullptr);
    EXPECT_FALSE(window->closeRequested());
    EXPECT_EQ(Screen::width(), window->drawableWidth());
    EXPECT_FALSE(Screen::resolutions().empty());
    window->SwapBuffers();
}

TEST_F(WindowTest, SdlEventsReachTheLegacyQueries) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = windowId();
    key.key.keysym.sym = SDLK_e;
    key.key.state = SDL_PRESSED;
    Push(key);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = windowId();
    // One notch is given in both the whole and the precise field, so the event agrees with itself
    // whichever is read; it must come out as 0.1 on the axis.
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1;
    Push(wheel);
    World::Get().Step(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);

    // The same event is reused for the release, so type and state both have to change while key
    // and window id stay.
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    Push(key);
    World::Get().Step(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
}

TEST_F(WindowTest, LosingFocusReleasesKeysAndTellsTheGame) {
    int lost = 0;
    window->onFocusLost.AddListener([&] { ++lost; });
    InputDevices::InjectKey(KeyCode::W, true);
    World::Get().Step(1.0 / 60);
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    // A hidden window may never have been given focus, so it is told it has it; the loss that
    // follows is then a real change.
    window->NotifyFocus(true);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(WindowTest, ClosingTheWindowAsksTheGameToQuit) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    World::Get().Step(1.0 / 60);
    // Closing is only a request: the window is still there to be asked, and TearDown destroys it.
    EXPECT_TRUE(window->closeRequested());
    EXPECT_TRUE(Application::quitRequested());
}
