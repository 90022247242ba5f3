#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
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

    // Reads `j` (a name or an inline object) into an asset. Named assets are cached in `cache`;
    // `build` makes one from an object and reports into the context it is given.
    template <class T>
    static bool Read(std::shared_ptr<T>& out, const nlohmann::json& j, LoadContext& ctx, const char* folder,
                     const char* what, std::unordered_map<std::string, std::shared_ptr<T>>& cache,
                     const std::function<std::shared_ptr<T>(const nlohmann::json&, LoadContext&)>& build) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (j.is_object()) {
            out = build(j, ctx);
            return out != nullptr;
        }
        if (!j.is_string())
            return ctx.Fail(std::string("expected ") + what + " name or an inline " + what + " object, found " +
                            JsonTypeName(j));
        std::string error;
        out = Load<T>(j.get<std::string>(), folder, cache, build, error);
        if (!out) return ctx.Fail(error);
        return true;
    }

    template <class T>
    static std::shared_ptr<T> Load(const std::string& name, const char* folder,
                                   std::unordered_map<std::string, std::shared_ptr<T>>& cache,
                                   const std::function<std::shared_ptr<T>(const nlohmann::json&, LoadContext&)>& build,
                                   std::string& error) {
        if (auto it = cache.find(name); it != cache.end()) return it->second;
        nlohmann::json doc;
        LoadContext inner;
        if (!Parse(folder, name, doc, inner.file, error)) return nullptr;
        auto asset = build(doc, inner);
        if (!asset) {
            error = inner.error.empty() ? inner.file + ": /: cannot be built" : inner.error;
            return nullptr;
        }
        cache[name] = asset;
        return asset;
    }
};
