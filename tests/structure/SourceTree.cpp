#include "tests/structure/SourceTree.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string ReadSource(const std::string& path) {
    std::ifstream in(fs::path(NG_SOURCE_DIR) / path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<SourceFile> SourcesUnder(const std::string& folder) {
    std::vector<SourceFile> files;
    fs::path root(NG_SOURCE_DIR);
    for (auto& e : fs::recursive_directory_iterator(root / folder)) {
        auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::string rel = fs::relative(e.path(), root).generic_string();
        files.push_back({rel, ReadSource(rel)});
    }
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
    return files;
}
