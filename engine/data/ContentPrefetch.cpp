#include "engine/data/ContentPrefetch.h"

#include <algorithm>
#include <cctype>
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

// A few workers: the game scene is one big file, and the templates it names are read beside it.
constexpr int kWorkers = 3;

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Entry> entries;  // every file handed over or found, until taken
    std::deque<std::string> queue;
    std::vector<std::unique_ptr<nlohmann::json>> discards;
    ContentPrefetch::Preparer preparer;
    std::deque<std::function<void()>> prepared;  // work the documents read allow, in reading order
    std::string templates;  // the folder the templates named were looked for in
    bool stop = false;
    int running = 0;  // workers not finished
    int reading = 0;  // workers with a file in hand, which may name more
    std::vector<std::thread> workers;
    void JoinAll() {
        for (auto& w : workers)
            if (w.joinable()) w.join();
        workers.clear();
    }
    ~State() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        JoinAll();
    }
};

State& S() {
    static State s;
    return s;
}

// The names after each "template" key of a file, found in its text before it is parsed so that
// other workers can begin them meanwhile (a name that turns out to be no template is read for
// nothing and never taken).
std::vector<std::string> TemplatesNamed(const std::string& text) {
    static const std::string key = "\"template\"";
    std::vector<std::string> out;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
        size_t i = at + key.size();
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size() || text[i] != '"') continue;
        const size_t end = text.find('"', i + 1);
        if (end == std::string::npos) break;
        out.push_back(text.substr(i + 1, end - i - 1));
    }
    return out;
}

// With the lock held: queues the templates named that are not known yet.
void Follow(State& s, const std::vector<std::string>& names) {
    for (auto& name : names) {
        if (!Content::IsSafeName(name) || name.find('/') != std::string::npos) continue;
        std::string file = s.templates + name + ".json";
        if (s.entries.emplace(file, Entry{}).second) s.queue.push_back(file);
    }
}

void ReadOne(State& s, const std::string& path, const ContentPrefetch::Preparer& look) {
    Entry e;
    std::string text, error;
    e.ok = StampOf(path, e.stamp) && Content::ReadFile(path, text, nullptr);
    if (e.ok) {
        const auto names = TemplatesNamed(text);
        std::function<void()> work = look ? look(path, text) : nullptr;
        std::lock_guard lock(s.mutex);
        Follow(s, names);
        if (work) s.prepared.push_back(std::move(work));
    }
    s.changed.notify_all();
    e.ok = e.ok && ContentJson::Parse(text, path, e.doc, error);
    std::lock_guard lock(s.mutex);
    auto it = s.entries.find(path);
    if (it == s.entries.end()) return;  // forgotten by Stop
    it->second = std::move(e);
    it->second.started = it->second.done = true;
}

void Work(State& s) {
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (!s.discards.empty()) {
            auto doc = std::move(s.discards.back());
            s.discards.pop_back();
            lock.unlock();
            doc.reset();  // freed outside the lock
            lock.lock();
            continue;
        }
        if (s.stop) break;
        if (!s.queue.empty()) {
            const std::string path = s.queue.front();
            s.queue.pop_front();
            s.entries[path].started = true;
            const ContentPrefetch::Preparer look = s.preparer;
            ++s.reading;
            lock.unlock();
            ReadOne(s, path, look);
            lock.lock();
            --s.reading;
            s.changed.notify_all();
            continue;
        }
        if (!s.prepared.empty()) {
            auto work = std::move(s.prepared.front());
            s.prepared.pop_front();
            lock.unlock();
            work();
            lock.lock();
            continue;
        }
        // Nothing to do now; a file still being read may name more.
        if (s.reading == 0) break;
        s.changed.wait(lock);
    }
    if (--s.running == 0) {
        // Whatever is still queued will not be read: its loaders read it themselves.
        for (auto& path : s.queue) s.entries.erase(path);
        s.queue.clear();
    }
    s.changed.notify_all();
}

// With the lock held.
void StartWorkers(State& s, int count) {
    for (int i = 0; i < count; ++i) {
        ++s.running;
        s.workers.emplace_back([&s] { Work(s); });
    }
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
    StartWorkers(s, kWorkers);
}

void ContentPrefetch::SetPreparer(Preparer look) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.preparer = std::move(look);
}

void ContentPrefetch::Discard(std::unique_ptr<nlohmann::json> doc) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (s.stop) return;  // stopped: freed here
    s.discards.push_back(std::move(doc));
    if (s.running > 0) {
        s.changed.notify_all();
        return;
    }
    // The last workers have finished (or there were none): a fresh one takes the document.
    lock.unlock();
    s.JoinAll();
    lock.lock();
    if (s.running == 0 && !s.discards.empty()) StartWorkers(s, 1);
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
    s.changed.wait(lock, [&] { return s.running == 0; });
}

void ContentPrefetch::Stop() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.stop = true;
    }
    s.changed.notify_all();
    s.JoinAll();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    s.queue.clear();
    s.discards.clear();
    s.prepared.clear();
    s.changed.notify_all();
}
