#include "engine/platform/Links.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {
Links::Launcher& CustomLauncher() {
    static Links::Launcher l;
    return l;
}

// Starts the program detached (double fork, so no zombie is left) without a shell.
bool Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execvp(args[0], args.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Printable form for the log: control characters and other bytes outside ASCII as \xNN.
std::string Printable(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f) out += char(c);
        else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string Links::Check(const std::string& url) {
    auto starts = [&](const char* p) {
        size_t n = strlen(p);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    size_t rest = 0;
    if (starts("https://")) rest = 8;
    else if (starts("http://")) rest = 7;
    else return "only http and https links are opened";
    if (rest >= url.size() || url[rest] == '/') return "no host";
    static const char* shellChars = "|&;<>()$`\\\"'*?[]!{}";
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return "control character";
        if (c == ' ') return "space";
        if (c >= 0x80) return "non-ASCII character";
        if (strchr(shellChars, c)) return std::string("shell character '") + char(c) + "'";
    }
    return "";
}

bool Links::Open(const std::string& url) {
    std::string why = Check(url);
    if (!why.empty()) {
        Debug::LogWarning("Refused to open link (" + why + "): " + Printable(url));
        return false;
    }
    std::vector<std::string> argv = {"xdg-open", url};
    if (CustomLauncher()) return CustomLauncher()(argv);
    if (Application::isHeadless()) {
        Debug::Log("Headless run, not opening link: " + url);
        return true;
    }
    if (!Spawn(argv)) {
        Debug::LogWarning("Could not start xdg-open for link: " + url);
        return false;
    }
    return true;
}

void Links::SetLauncher(Launcher launcher) { CustomLauncher() = std::move(launcher); }
