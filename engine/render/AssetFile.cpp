#include "engine/render/AssetFile.h"

#include <nlohmann/json.hpp>

#include "engine/data/Content.h"

bool AssetFile::Parse(const std::string& folder, const std::string& name, nlohmann::json& doc, std::string& file,
                      std::string& error) {
    file = Content::Path(folder + "/" + name + ".json");
    std::string text;
    if (!Content::ReadFile(file, text, &error)) {
        error = "no " + folder + " asset \"" + name + "\" (" + error + ")";
        return false;
    }
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = file + ": /: bad JSON: " + e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = file + ": /: expected an object, found " + JsonTypeName(doc);
        return false;
    }
    return true;
}
