#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// Reads and parses content files on a few worker threads ahead of their use: start-up hands them
// the scenes it loads next, and they follow the templates those name (found in a file's text, so
// that they are read beside it while it is parsed). A loader takes a file's document
// once; a file that changed since it was read, did not parse, or was never handed over is read by
// the loader itself as before, so its errors read the same.
class ContentPrefetch {
public:
    // Starts the worker on these files (paths as Content::Path makes them).
    static void Start(const std::vector<std::string>& paths);
    // The document of `path` when it was read ahead and is unchanged; waits for it if the worker is
    // reading it. False when the loader should read the file itself (also when the worker has not
    // begun it yet: it is then left to the loader).
    static bool Take(const std::string& path, nlohmann::json& out);
    // Waits until the worker has read every file it has and found.
    static void Wait();
    // Work a file read ahead allows before its loader needs it (upper layers: meshes from recipes).
    // `look` sees the file and its text as soon as it is read; the work it returns runs on a worker
    // once no file is waiting to be read.
    using Preparer = std::function<std::function<void()>(const std::string& file, const std::string& text)>;
    static void SetPreparer(Preparer look);
    // Frees a document on the worker: a big scene's takes milliseconds, spent in the middle of a
    // loading frame otherwise.
    static void Discard(std::unique_ptr<nlohmann::json> doc);
    // Stops the worker after the file in hand and forgets every document.
    static void Stop();
};
