#pragma once
#include <SDL.h>

#include <string>

// Every SDL function the engine calls. SDL is opened at run time when the first window or input
// device needs it, so that a run without a window (--headless, the tests) never loads it, nor
// the display, sound and bus libraries it brings along (about 45 of them, a third of the start).
#define NG_SDL_FUNCTIONS(X)                                                                                         \
    X(SDL_CreateColorCursor) X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateWindow) X(SDL_DestroyWindow)             \
    X(SDL_FreeCursor) X(SDL_FreeSurface) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext) X(SDL_GL_GetDrawableSize) \
    X(SDL_GL_GetProcAddress) X(SDL_GL_MakeCurrent) X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval)                 \
    X(SDL_GL_SwapWindow) X(SDL_GameControllerClose) X(SDL_GameControllerGetJoystick) X(SDL_GameControllerName)      \
    X(SDL_GameControllerOpen) X(SDL_GetClosestDisplayMode) X(SDL_GetCurrentDisplayMode) X(SDL_GetDefaultCursor)     \
    X(SDL_GetDisplayMode) X(SDL_GetError) X(SDL_GetNumDisplayModes) X(SDL_GetRelativeMouseMode)                     \
    X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowSize) X(SDL_InitSubSystem) X(SDL_JoystickInstanceID)                \
    X(SDL_PollEvent) X(SDL_QuitSubSystem) X(SDL_SetCursor) X(SDL_SetHint) X(SDL_SetRelativeMouseMode)               \
    X(SDL_SetWindowDisplayMode) X(SDL_SetWindowFullscreen) X(SDL_SetWindowGrab) X(SDL_SetWindowSize)                \
    X(SDL_SetWindowTitle) X(SDL_ShowCursor)

struct SdlLibrary {
#define NG_SDL_FIELD(name) decltype(&::name) name = nullptr;
    NG_SDL_FUNCTIONS(NG_SDL_FIELD)
#undef NG_SDL_FIELD

    // Opens the library on the first call; null, with the reason in `error`, when it or one of
    // its functions cannot be found (every later call gives the same answer).
    static const SdlLibrary* Open(std::string* error);
};

// The library opened by SdlLibrary::Open: only for code that runs once a window or an input
// device stands, which it opened first.
const SdlLibrary& Sdl();
