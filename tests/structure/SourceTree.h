#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The project's own sources as the tests of its structure read them.
struct SourceFile {
    std::string path;  // relative to the project root, with '/' separators
    std::string text;
};

// Every .h and .cpp under `folder` (engine, game, app), in path order.
std::vector<SourceFile> SourcesUnder(const std::string& folder);
std::string ReadSource(const std::string& path);
