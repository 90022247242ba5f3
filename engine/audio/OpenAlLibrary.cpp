/*
 * Opens libopenal.so.1 and fills the function table once, in a function-local static that Open and
 * OpenAl share; only Open reports failure, so it has to be asked first.
 */
#include "engine/audio/OpenAlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace {
const LoadedFunctions<OpenAlLibrary>& Loaded() {
    static const LoadedFunctions<OpenAlLibrary> loaded("libopenal.so.1", [](SharedLibrary& lib, OpenAlLibrary& f) {
#define NG_OPENAL_FIND(name) lib.Find(#name, f.name);
        NG_OPENAL_FUNCTIONS(NG_OPENAL_FIND)
#undef NG_OPENAL_FIND
    });
    return loaded;
}
}  // namespace

const OpenAlLibrary* OpenAlLibrary::Open(std::string* error) { return Loaded().Get(error); }

const OpenAlLibrary& OpenAl() { return Loaded().functions; }
