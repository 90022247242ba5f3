/*
 * Keeps the pointer's lock mode, visibility and image in one static state and pushes them to SDL
 * while a window exists. The setters store first, then call Apply or MakeCustom, which stop early
 * without a window; a later Apply catches up. The image outlives the SDL cursor and surface made
 * from it, so these can be freed with one window and made again for the next.
 */
#include "engine/platform/Cursor.h"

#include <cstring>

#include "engine/platform/SdlLibrary.h"
#include "engine/platform/Window.h"

namespace {
struct CursorState {
    CursorLockMode lock = CursorLockMode::None;
    bool visible = true;
    SDL_Cursor* custom = nullptr;
    SDL_Surface* surface = nullptr;
    Image image;  // kept so that a cursor set before the window exists appears with it
    Vector2 hotspot;
};
CursorState& C() {
    static CursorState c;
    return c;
}
bool Live() { return Window::Get() != nullptr; }
}  // namespace

CursorLockMode Cursor::lockState() { return C().lock; }
bool Cursor::visible() { return C().visible; }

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
    c.image = image ? *image : Image();
    c.hotspot = hotspot;
    MakeCustom();
}

bool Cursor::hasCustomImage() { return C().image.width > 0; }

void Cursor::MakeCustom() {
    auto& c = C();
    if (c.custom) Sdl().SDL_FreeCursor(c.custom);
    if (c.surface) Sdl().SDL_FreeSurface(c.surface);
    c.custom = nullptr;
    c.surface = nullptr;
    if (!Live()) return;
    const Image& im = c.image;
    if (im.width > 0 && im.height > 0) {
        c.surface = Sdl().SDL_CreateRGBSurfaceWithFormat(0, im.width, im.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (c.surface) {
            // Row by row, because the surface's pitch may exceed the image's row: 10 pixels copy
            // 40 bytes, and the next row starts one pitch further on.
            for (int y = 0; y < im.height; ++y)
                memcpy(static_cast<uint8_t*>(c.surface->pixels) + y * c.surface->pitch, im.pixel(0, y), size_t(im.width) * 4);
            c.custom = Sdl().SDL_CreateColorCursor(c.surface, int(c.hotspot.x), int(c.hotspot.y));
        }
    }
    Sdl().SDL_SetCursor(c.custom ? c.custom : Sdl().SDL_GetDefaultCursor());
}

void Cursor::Apply() {
    Window* w = Window::Get();
    if (!w) return;
    auto& c = C();
    // The cursor is missing here after a SetCursor without a window or after ReleaseWindowCursor;
    // the kept image brings it back.
    if (c.image.width > 0 && !c.custom) MakeCustom();
    auto* sw = static_cast<SDL_Window*>(w->nativeHandle());
    Sdl().SDL_SetRelativeMouseMode(c.lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    Sdl().SDL_SetWindowGrab(sw, c.lock != CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
    // Locking hides the pointer without touching the stored visibility, so unlocking restores it.
    Sdl().SDL_ShowCursor(c.visible && c.lock != CursorLockMode::Locked ? SDL_ENABLE : SDL_DISABLE);
}

// Does not ask for a live window: Window::Destroy has already cleared the pointer behind
// Window::Get when the destructor calls this.
void Cursor::ReleaseWindowCursor() {
    auto& c = C();
    if (c.custom) Sdl().SDL_FreeCursor(c.custom);
    if (c.surface) Sdl().SDL_FreeSurface(c.surface);
    c.custom = nullptr;
    c.surface = nullptr;
}
