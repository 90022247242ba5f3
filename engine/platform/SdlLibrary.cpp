/*
 * Loads SDL once, on the first call to Open or Sdl, through a function-local static; only Open
 * reports a failure.
 */
#include "engine/platform/SdlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace {
const LoadedFunctions<SdlLibrary>& Loaded() {
    static const LoadedFunctions<SdlLibrary> loaded("libSDL2-2.0.so.0", [](SharedLibrary& lib, SdlLibrary& f) {
#define NG_SDL_FIND(name) lib.Find(#name, f.name);
        // Expands to one lookup per listed function, such as lib.Find("SDL_PollEvent",
        // f.SDL_PollEvent).
        NG_SDL_FUNCTIONS(NG_SDL_FIND)
#undef NG_SDL_FIND
    });
    return loaded;
}
}  // namespace

const SdlLibrary* SdlLibrary::Open(std::string* error) { return Loaded().Get(error); }

const SdlLibrary& Sdl() { return Loaded().functions; }
