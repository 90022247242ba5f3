/*
 * Owns the single game window, its OpenGL context and its hold on SDL's video subsystem. Create
 * builds them in steps, undoes the finished ones when a later step fails, and puts the object
 * behind Get only once it is set up. The size, full-screen and vsync setters pass the change to
 * SDL and update the cached values that the getters return; the focus and resize hooks update that
 * cache before they raise their events.
 */
#include "engine/platform/Window.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/SdlLibrary.h"

namespace {
std::unique_ptr<Window>& instance() {
    static std::unique_ptr<Window> w;
    return w;
}
}  // namespace

Window* Window::Create(const WindowSettings& s) {
    // A second call returns the existing window and ignores the new settings.
    if (instance()) return instance().get();
    std::string missing;
    // Has to come first: Sdl() gives no sign when the library is missing.
    if (!SdlLibrary::Open(&missing)) {
        Debug::LogWarning("Window: no video device: " + missing);
        return nullptr;
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogWarning(std::string("Window: no video device: ") + Sdl().SDL_GetError());
        return nullptr;
    }
    // Set before SDL_CreateWindow, which already chooses the window's pixel format from them.
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* sw = Sdl().SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      s.width, s.height, flags);
    if (!sw) {
        Debug::LogWarning(std::string("Window: cannot create the window: ") + Sdl().SDL_GetError());
        // Balances SDL_InitSubSystem by hand, because no Window exists yet whose destructor would
        // do it.
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = Sdl().SDL_GL_CreateContext(sw);
    if (!ctx) {
        Debug::LogWarning(std::string("Window: cannot create an OpenGL 3.3 core context: ") + Sdl().SDL_GetError());
        Sdl().SDL_DestroyWindow(sw);
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Sdl().SDL_GL_MakeCurrent(sw, ctx);

    std::unique_ptr<Window> w(new Window());
    w->window_ = sw;
    w->context_ = ctx;
    Sdl().SDL_GetWindowSize(sw, &w->width_, &w->height_);
    w->fullscreen_ = s.fullscreen;
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    w->SetVSync(s.vsync);
    // A shown window counts as focused from the start, so a first focus-gained report raises no
    // event in NotifyFocus.
    w->focused_ = !s.hidden;
    instance() = std::move(w);
    return instance().get();
}

Window* Window::Get() { return instance().get(); }

void Window::Destroy() { instance().reset(); }

// Tears down in reverse order: the cursor while video still runs, the context before its window,
// and the subsystem last.
Window::~Window() {
    Cursor::ReleaseWindowCursor();
    if (context_) Sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) Sdl().SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SwapBuffers() { Sdl().SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void Window::MakeCurrent() { Sdl().SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)); }

// Asked of SDL each time, because pixels can differ from window units: on a display scaled by 2, a
// window 1280 wide can have 2560 pixels to draw.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    Sdl().SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    Sdl().SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

void* Window::GetProcAddress(const char* name) { return Sdl().SDL_GL_GetProcAddress(name); }

void Window::SetFullscreen(bool on) {
    if (Sdl().SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Window: cannot change full screen: ") + Sdl().SDL_GetError());
        return;
    }
    // Reached only on success, so a refused switch leaves the old flag and size in place.
    fullscreen_ = on;
    Sdl().SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width_, &height_);
}

void Window::SetVSync(bool on) {
    // Adaptive sync first where the driver has it, plain sync otherwise.
    if (on) {
        if (Sdl().SDL_GL_SetSwapInterval(-1) != 0) Sdl().SDL_GL_SetSwapInterval(1);
    } else {
        Sdl().SDL_GL_SetSwapInterval(0);
    }
    vsync_ = on;
}

void Window::SetSize(int width, int height) {
    Sdl().SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
    // Read back, since the window system may not grant the size asked for.
    Sdl().SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width_, &height_);
}

void Window::SetTitle(const std::string& title) { Sdl().SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str()); }

void Window::NotifyFocus(bool focused) {
    // Repeated reports stop here, so listeners hear only of changes.
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) onFocusGained.Invoke();
    else onFocusLost.Invoke();
}

void Window::NotifyResized(int width, int height) {
    // Stored before the event, so a listener that calls width() or height() gets the new size.
    width_ = width;
    height_ = height;
    onResized.Invoke(width, height);
}
