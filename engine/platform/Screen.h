#pragma once
#include <string>
#include <vector>

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    // "1920 x 1080 @ 60Hz"
    std::string ToString() const;
    bool operator==(const Resolution&) const = default;
};

// The display and the window's place on it. Without a window: a fixed 1280 x 720 screen with
// that one resolution, so menus that list resolutions still work headless.
class Screen {
public:
    static int width();   // drawable pixels
    static int height();
    // Supported full-screen modes, lowest first, one entry per size and refresh rate.
    static std::vector<Resolution> resolutions();
    static Resolution currentResolution();
    static bool fullScreen();
    static void SetFullScreen(bool on);
    // Switches the window (or the full-screen mode) to that size.
    static void SetResolution(int width, int height, bool fullScreen);
    // Vertical-sync count (0 off, 1 every refresh) as the frame pacing reads it.
    static int vSyncCount();
    static void SetVSyncCount(int count);
};
