#pragma once
#include <string>

// Where shipped content lives. Defaults to the source tree's content/ folder; NIGHTGRILL_CONTENT
// or SetDir overrides it.
class Content {
public:
    static const std::string& Dir();
    static void SetDir(const std::string& dir);
    static std::string Path(const std::string& relative) { return Dir() + "/" + relative; }
    // A name content may give for a file under one of its folders: relative, "/"-separated,
    // no ".." step, no backslash or control character, so it can never climb out of content/.
    static bool IsSafeName(const std::string& name);
    // Reads a whole file; false (and a message naming the file) when it cannot.
    static bool ReadFile(const std::string& path, std::string& out, std::string* error);
};
