#pragma once
#include <cctype>
#include <cstddef>
#include <string>

// A readable, unique name for case `index` of a parameterised test: the letters and digits of
// `text` with runs of anything else turned into one underscore, then the index ("seed_12abc_3").
inline std::string CaseName(size_t index, const std::string& text) {
    std::string name;
    for (unsigned char c : text) {
        if (std::isalnum(c)) name += char(c);
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    if (!name.empty() && name.back() != '_') name += '_';
    return name + std::to_string(index);
}
