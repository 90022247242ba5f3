#include "engine/data/ContentPrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"

namespace fs = std::filesystem;

namespace {
// When a document was read: a file written since is read again by its loader.
struct Stamp {
    fs::file_time_type time{};
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
};

bool StampOf(const std::string& path, Stamp& out) {
    std::error_code ec;
    out.time = fs::last_write_time(path, ec);
    if (!ec) out.size = fs::file_size(path, ec);
    return !ec;
}

struct Entry {
    bool started = false, done = false, ok = false;
    Stamp stamp;
    nlohmann::json doc;
};

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Entry> entries;  // every file handed over or found, until taken
    std::deque<std::string> queue;
    std::vector<std::unique_ptr<nlohmann::json>> discards;
    std::string templates;  // the folder the templates named were looked for in
    bool stop = false, running = false;
    std::thread worker;
    ~State() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        if (worker.joinable()) worker.join();
    }
};

State& S() {
    static State s;
    return s;
}

void TemplatesNamed(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            if (key == "template" && value.is_string()) out.push_back(value.get<std::string>());
            else TemplatesNamed(value, out);
        }
    } else if (j.is_array()) {
        for (auto& value : j) TemplatesNamed(value, out);
    }
}

Entry Read(const std::string& path) {
    Entry e;
    std::string text, error;
    e.ok = StampOf(path, e.stamp) && Content::ReadFile(path, text, nullptr) && ContentJson::Parse(text, path, e.doc, error);
    return e;
}

void Work(State& s) {
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(s.mutex);
            if (!s.discards.empty()) {
                auto doc = std::move(s.discards.back());
                s.discards.pop_back();
                lock.unlock();
                continue;  // freed here, outside the lock
            }
            if (s.stop || s.queue.empty()) return;
            path = s.queue.front();
            s.queue.pop_front();
            s.entries[path].started = true;
        }
        Entry e = Read(path);
        std::vector<std::string> names;
        if (e.ok) TemplatesNamed(e.doc, names);
        std::lock_guard lock(s.mutex);
        auto it = s.entries.find(path);
        if (it == s.entries.end()) continue;  // forgotten by Stop
        it->second = std::move(e);
        it->second.started = it->second.done = true;
        for (auto& name : names) {
            if (!Content::IsSafeName(name) || name.find('/') != std::string::npos) continue;
            std::string file = s.templates + name + ".json";
            if (s.entries.emplace(file, Entry{}).second) s.queue.push_back(file);
        }
        s.changed.notify_all();
    }
}

// With the lock held and no worker running.
void StartWorker(State& s) {
    s.running = true;
    s.worker = std::thread([&s] {
        for (;;) {
            Work(s);
            std::lock_guard l(s.mutex);
            if (!s.stop && !s.discards.empty()) continue;  // handed over after Work looked
            // Whatever is still queued will not be read: its loaders read it themselves.
            for (auto& path : s.queue) s.entries.erase(path);
            s.queue.clear();
            s.running = false;
            s.changed.notify_all();
            return;
        }
    });
}
}  // namespace

void ContentPrefetch::Start(const std::vector<std::string>& paths) {
    Stop();
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.stop = false;
    s.templates = Content::Path("templates/");
    for (auto& path : paths)
        if (s.entries.emplace(path, Entry{}).second) s.queue.push_back(path);
    StartWorker(s);
}

void ContentPrefetch::Discard(std::unique_ptr<nlohmann::json> doc) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (s.stop) return;  // stopped: freed here
    s.discards.push_back(std::move(doc));
    if (s.running) return;
    lock.unlock();
    // The last worker has finished (or there was none): a fresh one takes the document.
    if (s.worker.joinable()) s.worker.join();
    lock.lock();
    if (!s.running && !s.discards.empty()) StartWorker(s);
}

bool ContentPrefetch::Take(const std::string& path, nlohmann::json& out) {
    State& s = S();
    Entry e;
    {
        std::unique_lock lock(s.mutex);
        auto it = s.entries.find(path);
        if (it == s.entries.end()) return false;
        if (!it->second.started) {
            // Not begun yet (a busy machine): reading it here is sooner than waiting for the worker.
            s.queue.erase(std::find(s.queue.begin(), s.queue.end(), path));
            s.entries.erase(it);
            return false;
        }
        s.changed.wait(lock, [&] {
            auto i = s.entries.find(path);
            return i == s.entries.end() || i->second.done;
        });
        it = s.entries.find(path);
        if (it == s.entries.end()) return false;
        e = std::move(it->second);
        s.entries.erase(it);
    }
    Stamp now;
    if (!e.ok || !StampOf(path, now) || !(now == e.stamp)) return false;
    out = std::move(e.doc);
    return true;
}

void ContentPrefetch::Wait() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return !s.running; });
}

void ContentPrefetch::Stop() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.stop = true;
    }
    if (s.worker.joinable()) s.worker.join();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    s.queue.clear();
    s.discards.clear();
    s.changed.notify_all();
}
