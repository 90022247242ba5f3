#pragma once
#include <functional>
#include <string>

enum class LogType { Log, Warning, Error };

// The debug log. Every message goes to the listeners (the developer console mirrors them) and,
// unless echo is off, to standard output one message a line, exactly as logged.
class Debug {
public:
    using Listener = std::function<void(const std::string& message, LogType type)>;

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(const std::string& message, LogType type);

    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    static void SetEcho(bool echo);
};
