/*
 * Opens a library and looks up its functions by name, keeping the text of the first failure.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const std::string& file) : file_(file) {
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = "cannot load " + file + (why ? std::string(": ") + why : std::string());
    }
}

void* SharedLibrary::Symbol(const char* name) {
    // After a failed load, lookups give null and the load error stays.
    if (!handle_) return nullptr;
    void* p = dlsym(handle_, name);
    if (!p && error_.empty()) error_ = file_ + ": no function " + name;
    return p;
}
