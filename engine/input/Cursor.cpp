/*
 * Keeps the wanted lock mode, visibility and custom image in one static state and passes them to
 * SDL. Lock and visibility are stored first, so values set before a window exists wait for a later
 * Apply. A custom image is built only if the window exists when SetCursor is called.
 */
#include "engine/input/Cursor.h"

#include <SDL.h>

#include "engine/input/Window.h"

namespace {
struct CursorState {
    CursorLockMode lock = CursorLockMode::None;
    bool visible = true;
    SDL_Cursor* custom = nullptr;
    SDL_Surface* surface = nullptr;
};
CursorState& C() {
    static CursorState c;
    return c;
}
bool Live() { return Window::Get() != nullptr; }
}  // namespace

CursorLockMode Cursor::lockState() { return C().lock; }
bool Cursor::visible() { return C().visible; }
bool Cursor::hasCustomImage() { return C().custom != nullptr; }

void Cursor::SetLockState(CursorLockMode mode) {
    C().lock = mode;
    Apply();
}

void Cursor::SetVisible(bool visible) {
    C().visible = visible;
    Apply();
}

void Cursor::SetCursor(const Image* image, const Vector2& hotspot) {
    auto& c = C();
    if (c.custom) SDL_FreeCursor(c.custom);
    if (c.surface) SDL_FreeSurface(c.surface);
    c.custom = nullptr;
    c.surface = nullptr;
    if (image && image->width > 0 && image->height > 0 && Live()) {
        c.surface = SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_RGBA32);
        if (c.surface) {
            // Rows are copied one at a time because SDL may pad them: the surface's pitch can
            // exceed width * 4 bytes.
            for (int y = 0; y < image->height; ++y)
                memcpy(static_cast<uint8_t*>(c.surface->pixels) + y * c.surface->pitch, image->pixel(0, y),
                       size_t(image->width) * 4);
            c.custom = SDL_CreateColorCursor(c.surface, int(hotspot.x), int(hotspot.y));
        }
    }
    if (Live()) SDL_SetCursor(c.custom ? c.custom : SDL_GetDefaultCursor());
}

void Cursor::Apply() {
    Window* w = Window::Get();
    if (!w) return;
    auto& c = C();
    auto* sw = static_cast<SDL_Window*>(w->nativeHandle());
    // Locked gives relative motion, a grab and a hidden pointer whatever the visible flag says;
    // another mode except None only grabs the window.
    SDL_SetRelativeMouseMode(c.lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(sw, c.lock != CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(c.visible && c.lock != CursorLockMode::Locked ? SDL_ENABLE : SDL_DISABLE);
}
