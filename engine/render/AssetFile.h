#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

#include "engine/data/LoadContext.h"

// Named asset files under content/<folder>/<name>.json, each loaded once and shared. An error
// inside the file is reported with the file's own path and JSON pointer.
class AssetFile {
public:
    // Parses content/<folder>/<name>.json into `doc`; false with `error` set on failure.
    static bool Parse(const std::string& folder, const std::string& name, nlohmann::json& doc, std::string& file,
                      std::string& error);

    template <class T>
    using Build = std::function<std::shared_ptr<T>(const nlohmann::json&, LoadContext&)>;
    template <class T>
    using Cache = std::unordered_map<std::string, std::shared_ptr<T>>;

    // Reads `j` (a name or an inline object) into an asset. Named assets are cached in `cache`;
    // `build` makes one from an object and reports into the context it is given.
    template <class T>
    static bool Read(std::shared_ptr<T>& out, const nlohmann::json& j, LoadContext& ctx, const char* folder,
                     const char* what, Cache<T>& cache, const Build<T>& build) {
        std::shared_ptr<void> asset = out;
        const bool ok = ReadAny(asset, j, ctx, what, Erase(build), [&](const std::string& name, std::string& error) {
            return std::shared_ptr<void>(Load<T>(name, folder, cache, build, error));
        });
        out = std::static_pointer_cast<T>(asset);
        return ok;
    }

    template <class T>
    static std::shared_ptr<T> Load(const std::string& name, const char* folder, Cache<T>& cache, const Build<T>& build,
                                   std::string& error) {
        if (auto it = cache.find(name); it != cache.end()) return it->second;
        auto asset = std::static_pointer_cast<T>(LoadAny(name, folder, Erase(build), error));
        if (asset) cache[name] = asset;
        return asset;
    }

private:
    // The JSON work, done once for every asset type.
    using AnyBuild = std::function<std::shared_ptr<void>(const nlohmann::json&, LoadContext&)>;
    using AnyLoad = std::function<std::shared_ptr<void>(const std::string&, std::string&)>;
    static bool ReadAny(std::shared_ptr<void>& out, const nlohmann::json& j, LoadContext& ctx, const char* what,
                        const AnyBuild& build, const AnyLoad& load);
    static std::shared_ptr<void> LoadAny(const std::string& name, const char* folder, const AnyBuild& build,
                                         std::string& error);

    template <class T>
    static AnyBuild Erase(const Build<T>& build) {
        return [&build](const nlohmann::json& j, LoadContext& ctx) { return std::shared_ptr<void>(build(j, ctx)); };
    }
};
