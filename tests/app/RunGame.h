#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// The real executable run the way a player or a script would: its exit code (128 + the signal
// when it died of one) and everything it printed.
struct GameRun {
    int code;
    std::string out;
};

inline GameRun RunGame(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " " + NG_GAME_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}
