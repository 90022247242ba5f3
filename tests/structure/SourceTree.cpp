/*
 * Reads the project's sources from disk for the structure tests and blanks out whatever is not
 * code. Paths go in and come out relative to the project root, so a path from the listing can be
 * read again or printed as it is.
 */
#include "tests/structure/SourceTree.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A file that cannot be opened gives empty text and no error.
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
    // Directory iteration has no fixed order; sorting keeps failure lists the same from run to
    // run.
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
    return files;
}

// One pass that looks for tokens in the untouched input and blanks a copy of equal length, so
// offsets and line numbers found in the result hold for the original.
std::string CodeOnly(const std::string& t) {
    std::string out = t;
    size_t i = 0;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < t.size()) {
        if (t.compare(i, 2, "//") == 0) {
            size_t e = t.find('\n', i);
            if (e == std::string::npos) e = t.size();
            blank(i, e);
            i = e;
        } else if (t.compare(i, 2, "/*") == 0) {
            size_t e = t.find("*/", i + 2);
            e = e == std::string::npos ? t.size() : e + 2;
            blank(i, e);
            i = e;
        } else if (t.compare(i, 2, "R\"") == 0 && (i == 0 || !(std::isalnum((unsigned char)t[i - 1]) || t[i - 1] == '_'))) {
            size_t open = t.find('(', i + 2);
            if (open == std::string::npos) break;
            // The closing mark includes the delimiter: for R"x(a)x" it is )x", so a plain )"
            // inside the text does not end it.
            const std::string close = ")" + t.substr(i + 2, open - i - 2) + "\"";
            size_t e = t.find(close, open);
            e = e == std::string::npos ? t.size() : e + close.size();
            blank(i + 2, e - 1);
            i = e;
        } else if (t[i] == '"' || t[i] == '\'') {
            const char q = t[i];
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal.
            size_t e = i + 1;
            while (e < t.size() && t[e] != q && t[e] != '\n') e += t[e] == '\\' ? 2 : 1;
            blank(i + 1, e);
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}
