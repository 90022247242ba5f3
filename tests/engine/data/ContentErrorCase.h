#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

// One row of a table of broken content: the text, where the error must point, and part of
// what it must say. An empty `where` marks text that must load.
struct ContentErrorCase {
    const char* name;
    std::string text;
    std::string where;
    std::string what;
    bool whole = false;  // `text` is the whole file, not a piece the suite wraps
};

inline void PrintTo(const ContentErrorCase& c, std::ostream* os) { *os << c.name; }

inline std::string ContentErrorCaseName(const ::testing::TestParamInfo<ContentErrorCase>& info) {
    return info.param.name;
}

// A content error is a single line that starts by naming the file and the place in it.
inline void ExpectContentError(const std::string& error, const std::string& start, const std::string& what) {
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
    EXPECT_NE(error.find(what), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}
