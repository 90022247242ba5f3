#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

// Keys of the --dump-state snapshot. Each subsystem that has state worth showing registers a
// provider under its key; the snapshot calls them all at exit.
class StateDump {
public:
    using Provider = std::function<nlohmann::json()>;
    static void Register(const std::string& key, Provider provider);
    static nlohmann::json Collect();
};
