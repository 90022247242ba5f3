#include "engine/data/Content.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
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
