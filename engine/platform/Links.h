#pragma once
#include <functional>
#include <string>
#include <vector>

// Opens web links in the desktop's browser through xdg-open, started directly (no shell).
// Only well-formed http and https links are opened (queries included; no spaces, control
// characters or bytes outside ASCII); anything else is refused with a log line. The same link
// asked for again within a second opens once, and an opener that cannot start or exits with
// a failure is reported on the log.
class Links {
public:
    static bool Open(const std::string& url);
    // Why `url` would be refused, or empty when it is acceptable.
    static std::string Check(const std::string& url);
    // Replaces the program start (tests record the argument vector instead).
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);
    // Seconds within which the same link is not opened again.
    static constexpr double kRepeatSeconds = 1.0;
};
