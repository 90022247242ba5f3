#include "engine/platform/Links.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace {
Links::Launcher& CustomLauncher() {
    static Links::Launcher l;
    return l;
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

// Reaps the openers once a frame and reports the ones that failed; a browser may keep its
// opener running for as long as it is open, so nobody waits for them.
class OpenerWatch : public EngineSystem {
public:
    static OpenerWatch& Get() {
        static OpenerWatch w;
        return w;
    }
    void Watch(pid_t pid, const std::string& url) {
        running_[pid] = url;
        World::Get().AddSystem(this);
    }
    void BeginFrame() override {
        for (auto it = running_.begin(); it != running_.end();) {
            int status = 0;
            pid_t done = waitpid(it->first, &status, WNOHANG);
            if (done == 0) {
                ++it;
                continue;
            }
            if (done > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                Debug::LogWarning("xdg-open failed (" +
                                  (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                     : "signal " + std::to_string(WTERMSIG(status))) +
                                  ") for link: " + it->second);
            it = running_.erase(it);
        }
        if (running_.empty()) World::Get().RemoveSystem(this);
    }

private:
    std::map<pid_t, std::string> running_;
};

// Starts the program without a shell. An exec that fails (no such program) is reported through
// a pipe that a successful exec closes, so the caller knows at once.
bool Spawn(const std::vector<std::string>& argv, const std::string& url) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Debug::LogWarning("Could not start " + argv[0] + " for link " + url + ": " + std::strerror(errno));
        return false;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setsid();
        execvp(args[0], args.data());
        int err = errno;
        ssize_t ignored = write(fds[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        Debug::LogWarning("Could not start " + argv[0] + " for link " + url + ": " + std::strerror(errno));
        return false;
    }
    int err = 0;
    ssize_t n;
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {}
    close(fds[0]);
    if (n > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        Debug::LogWarning("Could not start " + argv[0] + " for link " + url + ": " + std::strerror(err));
        return false;
    }
    OpenerWatch::Get().Watch(child, url);
    return true;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The last time each link was opened, in real seconds.
std::map<std::string, double>& LastOpened() {
    static std::map<std::string, double> m;
    return m;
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
    if (rest >= url.size() || strchr("/?#", url[rest])) return "no host";
    // What a web address needs for its path, query and fragment; quotes, brackets and the
    // characters a shell would read stay out even though no shell ever sees the link.
    static const char* allowed = "-._~:/?#@&=+,;%";
    for (size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7f) return "control character";
        if (c == ' ') return "space";
        if (c >= 0x80) return "non-ASCII character";
        if (!std::isalnum(c) && !strchr(allowed, c)) return std::string("character '") + char(c) + "' is not used in links";
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return "'%' not followed by two hex digits";
    }
    return "";
}

bool Links::Open(const std::string& url) {
    std::string why = Check(url);
    if (!why.empty()) {
        Debug::LogWarning("Refused to open link (" + why + "): " + Printable(url));
        return false;
    }
    // A double click, or a button held on a pad, asks again at once: one browser tab is enough.
    const double now = Time::realtimeSinceStartup();
    if (auto it = LastOpened().find(url); it != LastOpened().end() && now >= it->second && now - it->second < kRepeatSeconds)
        return true;
    LastOpened()[url] = now;
    std::vector<std::string> argv = {"xdg-open", url};
    if (CustomLauncher()) return CustomLauncher()(argv);
    if (Application::isHeadless()) {
        Debug::Log("Headless run, not opening link: " + url);
        return true;
    }
    return Spawn(argv, url);
}

void Links::SetLauncher(Launcher launcher) {
    CustomLauncher() = std::move(launcher);
    LastOpened().clear();
}
