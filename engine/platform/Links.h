#pragma once
#include <functional>
#include <string>
#include <vector>

// Opens web links in the desktop's browser through xdg-open, started directly (no shell).
// Only http and https links of plain URL characters are opened; anything else is refused with
// a log line.
class Links {
public:
    static bool Open(const std::string& url);
    // Why `url` would be refused, or empty when it is acceptable.
    static std::string Check(const std::string& url);
    // Replaces the program start (tests record the argument vector instead).
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);
};
