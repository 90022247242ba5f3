/*
 * Holds one process-wide table of state providers and calls each to build a JSON object.
 */
#include "engine/data/StateDump.h"

#include <map>
#include <nlohmann/json.hpp>

namespace {
std::map<std::string, StateDump::Provider>& providers() {
    static std::map<std::string, StateDump::Provider> p;
    return p;
}
}  // namespace

// Registering a key again replaces its earlier provider.
void StateDump::Register(const std::string& key, Provider provider) { providers()[key] = std::move(provider); }

nlohmann::json StateDump::Collect() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, p] : providers()) j[k] = p();
    return j;
}
