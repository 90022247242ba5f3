/*
 * Turns a JSON value that names or holds an asset into a shared object. ReadAny sorts the value by
 * kind: null clears the field, an object is built in place, and a string goes to the load
 * callback, which Read in the header ties to the cache and LoadAny. LoadAny gets the document from
 * Parse and hands it to the same build callback.
 */
#include "engine/render/AssetFile.h"

#include <nlohmann/json.hpp>

#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"

bool AssetFile::Parse(const std::string& folder, const std::string& name, nlohmann::json& doc, std::string& file,
                      std::string& error) {
    // The name is checked before it becomes part of a path.
    if (!Content::IsSafeName(name)) {
        error = "bad " + folder + " asset name \"" + name + "\" (names stay inside content/" + folder + ")";
        return false;
    }
    file = Content::Path(folder + "/" + name + ".json");
    std::string text;
    if (!Content::ReadFile(file, text, &error)) {
        error = "no " + folder + " asset \"" + name + "\" (" + error + ")";
        return false;
    }
    if (!ContentJson::Parse(text, file, doc, error)) return false;
    if (!doc.is_object()) {
        error = file + ": /: expected an object, found " + JsonTypeName(doc);
        return false;
    }
    return true;
}

bool AssetFile::ReadAny(std::shared_ptr<void>& out, const nlohmann::json& j, LoadContext& ctx, const char* what,
                        const AnyBuild& build, const AnyLoad& load) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_object()) {
        // build reports into ctx itself, so a null result adds no message here.
        out = build(j, ctx);
        return out != nullptr;
    }
    if (!j.is_string())
        return ctx.Fail(std::string("expected ") + what + " name or an inline " + what + " object, found " +
                        JsonTypeName(j));
    std::string error;
    out = load(j.get<std::string>(), error);
    if (!out) return ctx.Fail(error);
    return true;
}

std::shared_ptr<void> AssetFile::LoadAny(const std::string& name, const char* folder, const AnyBuild& build,
                                         std::string& error) {
    nlohmann::json doc;
    // A context of its own makes errors carry this file's path, not that of the content naming the
    // asset.
    LoadContext inner;
    if (!Parse(folder, name, doc, inner.file, error)) return nullptr;
    auto asset = build(doc, inner);
    if (!asset) error = inner.error.empty() ? inner.file + ": /: cannot be built" : inner.error;
    return asset;
}
