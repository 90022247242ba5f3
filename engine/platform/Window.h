#pragma once
#include <string>

#include "engine/scene/Event.h"

struct WindowSettings {
    std::string title = "Night Grill";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;
};

// The one game window with its OpenGL 3.3 core context, kept current on the thread that made it.
// Events are pumped by the input system, which calls the Notify* hooks below.
class Window {
public:
    // Null (and one log line) when no window or context can be made, e.g. without a display.
    static Window* Create(const WindowSettings& settings);
    static Window* Get();
    static void Destroy();

    void SwapBuffers();
    int width() const { return width_; }
    int height() const { return height_; }
    int drawableWidth() const;
    int drawableHeight() const;
    bool closeRequested() const { return closeRequested_; }
    void ClearCloseRequest() { closeRequested_ = false; }
    void* GetProcAddress(const char* name);
    void MakeCurrent();

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    bool vsync() const { return vsync_; }
    void SetVSync(bool on);
    void SetSize(int width, int height);
    void SetTitle(const std::string& title);
    bool hasFocus() const { return focused_; }
    void* nativeHandle() const { return window_; }

    // Raised when the window loses keyboard focus; play treats it like the pause key.
    Event<> onFocusLost;
    Event<> onFocusGained;
    Event<int, int> onResized;

    // Called by the event pump.
    void NotifyCloseRequested() { closeRequested_ = true; }
    void NotifyFocus(bool focused);
    void NotifyResized(int width, int height);

    ~Window();

private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool closeRequested_ = false;
    bool focused_ = true;
};
