/*
 * Collects the game state as JSON, adds scene, clock and object counts, and writes it out as
 * indented text.
 */
#include "app/Snapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/StateDump.h"
#include "engine/scene/World.h"

bool WriteSnapshot(const std::string& file) {
    nlohmann::json j = StateDump::Collect();
    j["scene"] = World::Get().activeScene().name();
    j["frame"] = Time::frameCount();
    j["time"] = Time::time();
    j["realTime"] = Time::realtimeSinceStartup();
    j["objects"] = World::Get().activeScene().ObjectCount() + World::Get().persistentScene().ObjectCount();
    std::string text = j.dump(2) + "\n";
    if (file == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Buffered output may fail only when flushed, so the flush is part of the result.
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    }
    std::ofstream out(file, std::ios::binary);
    if (out) out << text;
    // Closing writes out the buffer and marks the stream on failure, which the next test then
    // catches.
    if (out) out.close();
    if (!out) {
        Debug::LogError("--dump-state: cannot write " + file + " (" + std::strerror(errno) + ")");
        return false;
    }
    return true;
}
