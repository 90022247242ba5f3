#pragma once
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

// The one way content files become JSON. Every loader parses through here, so a syntax error,
// a number no double can hold (1e400) or nesting past kMaxDepth all read the same way:
// "<file>: /: bad JSON at line L, column C: <what>", and never throw.
class ContentJson {
public:
    // Deeper documents are refused before they are built: the loaders walk them recursively.
    static constexpr int kMaxDepth = 256;

    static bool Parse(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error);
    // Reads `file` and parses it.
    static bool Load(const std::string& file, nlohmann::json& out, std::string& error);
    static std::string LineColumn(const std::string& text, size_t byte);
};
