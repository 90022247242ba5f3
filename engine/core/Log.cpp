/*
 * Writes each message to standard output while echo is on, then passes it to the listeners in the
 * order they were added. The three named calls differ only in the type they hand to Write.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

namespace {
struct LogState {
    std::vector<std::pair<int, Debug::Listener>> listeners;
    int nextId = 1;
    bool echo = true;
};
// Built on first use, so logging also works during static initialisation.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Debug::Log(const std::string& message) { Write(message, LogType::Log); }
void Debug::LogWarning(const std::string& message) { Write(message, LogType::Warning); }
void Debug::LogError(const std::string& message) { Write(message, LogType::Error); }

void Debug::Write(const std::string& message, LogType type) {
    auto& s = state();
    if (s.echo) {
        std::fwrite(message.data(), 1, message.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // A listener may add or remove listeners; iterate over a copy.
    auto listeners = s.listeners;
    // A listener removed during this loop still gets the current message.
    for (auto& [id, fn] : listeners) fn(message, type);
}

int Debug::AddListener(Listener listener) {
    auto& s = state();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    // Ids count up from 1, and removing a listener doesn't free its id.
    return s.nextId++;
}

void Debug::RemoveListener(int id) {
    auto& l = state().listeners;
    std::erase_if(l, [id](auto& p) { return p.first == id; });
}

void Debug::SetEcho(bool echo) { state().echo = echo; }
