/*
 * Keeps the content folder, vets names that content supplies and reads files whole. Dir and SetDir
 * share the one string behind dir().
 */
#include "engine/data/Content.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// Filled on first use, so later changes to the environment variable have no effect; an empty one
// counts as unset.
std::string& dir() {
    static std::string d = [] {
        const char* env = std::getenv("NIGHTGRILL_CONTENT");
        return std::string(env && *env ? env : NG_CONTENT_DIR);
    }();
    return d;
}
}  // namespace

const std::string& Content::Dir() { return dir(); }
void Content::SetDir(const std::string& d) { dir() = d; }

bool Content::IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    // unsigned keeps UTF-8 bytes from turning negative and being refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string step = name.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") return false;
        start = end + 1;
    }
    return true;
}

// out is left alone when the file cannot be opened, and error may be null.
bool Content::ReadFile(const std::string& path, std::string& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
