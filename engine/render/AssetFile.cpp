#include "engine/render/AssetFile.h"

#include <nlohmann/json.hpp>

#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"

bool AssetFile::Parse(const std::string& folder, const std::string& name, nlohmann::json& doc, std::string& file,
                      std::string& error) {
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
