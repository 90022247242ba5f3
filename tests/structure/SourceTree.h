#pragma once
#include <gtest/gtest.h>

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

// The text with every comment and the inside of every string and character literal (raw strings
// too: the tests' scene JSON) blanked out, lines kept, so that what is left is code.
std::string CodeOnly(const std::string& text);

// A case of a scan's own test: a piece of source and the lines the scan must find in it.
struct ScanCase {
    const char* name;
    const char* text;
    std::vector<int> lines;
};
inline std::string ScanCaseName(const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; }
