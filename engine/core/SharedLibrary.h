#pragma once
#include <string>

// A system library opened at run time and kept until the process ends (its functions may be in
// use until then). Find fills a function pointer by name; the first library or function that
// cannot be found is named in error() and makes ok() false.
class SharedLibrary {
public:
    explicit SharedLibrary(const std::string& file);

    template <typename F>
    void Find(const char* name, F& out) {
        out = reinterpret_cast<F>(Symbol(name));
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void* Symbol(const char* name);
    std::string file_, error_;
    void* handle_ = nullptr;
};

// A table of a library's functions, filled by `fill(SharedLibrary&, Functions&)` from `file`.
template <typename Functions>
struct LoadedFunctions {
    template <typename Fill>
    LoadedFunctions(const char* file, Fill fill) {
        SharedLibrary lib(file);
        fill(lib, functions);
        error = lib.error();
    }
    // The table, or null with the reason when the library or one of its functions is missing.
    const Functions* Get(std::string* why) const {
        if (error.empty()) return &functions;
        if (why) *why = error;
        return nullptr;
    }
    Functions functions;
    std::string error;
};
