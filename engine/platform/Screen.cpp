/*
 * Answers questions about size, resolutions and full screen from the live window and SDL, or from
 * a stored headless state when there is no window. The setters follow the same split, except that
 * SetVSyncCount and SetFullScreen store their value in both cases. DisplayIndex picks the display
 * that the mode queries work on.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/platform/SdlLibrary.h"
#include "engine/platform/Window.h"

namespace {
struct ScreenState {
    int vSyncCount = 1;
    bool fullScreen = false;
    int headlessWidth = 1280, headlessHeight = 720;
};
ScreenState& St() {
    static ScreenState s;
    return s;
}
// Without a window, or when SDL reports an error as a negative index, the first display is used.
int DisplayIndex() {
    Window* w = Window::Get();
    int i = w ? Sdl().SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(w->nativeHandle())) : 0;
    return i < 0 ? 0 : i;
}
}  // namespace

std::string Resolution::ToString() const {
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    // Drivers that cannot tell the rate report 0; naming it would read as a broken mode.
    if (refreshRate <= 0) return size;
    return size + " @ " + std::to_string(refreshRate) + "Hz";
}

int Screen::width() { return Window::Get() ? Window::Get()->drawableWidth() : St().headlessWidth; }
int Screen::height() { return Window::Get() ? Window::Get()->drawableHeight() : St().headlessHeight; }

std::vector<Resolution> Screen::resolutions() {
    std::vector<Resolution> out;
    if (!Window::Get()) {
        out.push_back({St().headlessWidth, St().headlessHeight, 60});
        return out;
    }
    int display = DisplayIndex();
    int n = Sdl().SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (Sdl().SDL_GetDisplayMode(display, i, &m) != 0) continue;
        Resolution r{m.w, m.h, m.refresh_rate};
        // SDL can list the same size and rate more than once with different pixel formats;
        // Resolution carries no format, so those would show up as duplicates.
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    // Width decides, then height, then rate: 1280 x 720 at 144 Hz comes before 1920 x 1080 at 60
    // Hz.
    std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refreshRate < b.refreshRate;
    });
    return out;
}

Resolution Screen::currentResolution() {
    if (!Window::Get()) return {St().headlessWidth, St().headlessHeight, 60};
    SDL_DisplayMode m;
    // Falls back to the drawable size with rate 0, which ToString leaves out.
    if (Sdl().SDL_GetCurrentDisplayMode(DisplayIndex(), &m) != 0) return {width(), height(), 0};
    // In windowed mode the size is the window's own, not the desktop's; only the rate comes from
    // the display.
    if (!fullScreen()) return {Window::Get()->width(), Window::Get()->height(), m.refresh_rate};
    return {m.w, m.h, m.refresh_rate};
}

bool Screen::fullScreen() { return Window::Get() ? Window::Get()->fullscreen() : St().fullScreen; }

void Screen::SetFullScreen(bool on) {
    St().fullScreen = on;
    if (Window::Get()) Window::Get()->SetFullscreen(on);
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    Window* w = Window::Get();
    if (!w) {
        St().headlessWidth = width;
        St().headlessHeight = height;
        St().fullScreen = fullScreen;
        return;
    }
    auto* sw = static_cast<SDL_Window*>(w->nativeHandle());
    if (fullScreen) {
        SDL_DisplayMode want{0, width, height, 0, nullptr}, got;
        if (Sdl().SDL_GetClosestDisplayMode(DisplayIndex(), &want, &got)) Sdl().SDL_SetWindowDisplayMode(sw, &got);
    }
    w->SetSize(width, height);
    // Compared first, so a window already in the wanted mode is not switched again.
    if (fullScreen != w->fullscreen()) w->SetFullscreen(fullScreen);
}

int Screen::vSyncCount() { return St().vSyncCount; }

// The window learns only on or off; the count itself stays here, where FramePacer checks whether
// it is above zero.
void Screen::SetVSyncCount(int count) {
    St().vSyncCount = count;
    if (Window::Get()) Window::Get()->SetVSync(count > 0);
}
