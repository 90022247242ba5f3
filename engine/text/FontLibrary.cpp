/*
 * Keeps the table of named fonts from fonts.json and opens each font when it is first needed. The
 * lookups go through EnsureLoaded, which fills the one shared State and starts opening faces
 * ahead, or sets up a single built-in entry when the file cannot be used. Open turns an entry into
 * a Font, reusing a face already open under another name, and LinkFallbacks calls back into Open
 * for the fonts it refers to. State has no lock, so calls must not overlap between threads.
 */
#include "engine/text/FontLibrary.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/text/Font.h"

namespace {
// One named font. The files are alternatives, tried in order until one opens.
struct Entry {
    std::vector<std::string> files;
    int face = 0;
    std::vector<std::string> fallbacks;
    std::unique_ptr<Font> font;
    // Set at the first attempt, so a font that cannot be opened is logged once and later requests
    // get null without another look at the disk.
    bool tried = false;
};
struct State {
    std::map<std::string, Entry> entries;
    std::string defaultName;
    bool loaded = false;
    bool builtIn = false;  // fonts.json could not be used: every name reads the built-in font
};
State& S() {
    static State s;
    return s;
}

Font* Open(const std::string& name, int depth);

// A font file as fonts.json names it: absolute, or inside the content folder.
std::string Resolved(const std::string& file) { return !file.empty() && file[0] != '/' ? Content::Path(file) : file; }

// Every face of the list, the default font's and its fallbacks' first, opened on a thread of its
// own while the start goes on.
void OpenFacesAhead() {
    std::vector<std::pair<std::vector<std::string>, int>> faces;
    // Skips a face whose file list and index are already queued, so two names for the same files
    // cost one opening. The order of the calls below is the order in which the worker opens them.
    auto add = [&](const Entry& e) {
        std::pair<std::vector<std::string>, int> face{{}, e.face};
        for (auto& file : e.files) face.first.push_back(Resolved(file));
        if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(std::move(face));
    };
    // at() throws on an unknown name; Load has already checked the default and every fallback
    // against the table.
    const Entry& def = S().entries.at(S().defaultName);
    add(def);
    for (auto& fb : def.fallbacks) add(S().entries.at(fb));
    for (auto& [name, e] : S().entries) add(e);
    Font::OpenAhead(faces);
}

// A font already opened from the same file and face under another name.
const Font* OpenedFace(const std::string& path, int face) {
    for (auto& [n, e] : S().entries)
        if (e.font && e.font->path() == path && e.font->faceIndex() == face) return e.font.get();
    return nullptr;
}

// Collects the fallbacks that open, in listed order, and puts the default font last unless it is
// already there. It must run after e.font is set, because that ends circles: when A and B name
// each other, opening A opens B, and B's request for A returns the font that already exists.
void LinkFallbacks(Entry& e, const std::string& name, int depth) {
    for (auto& fb : e.fallbacks)
        if (fb != name)
            if (Font* f = Open(fb, depth + 1)) e.font->fallbacks.push_back(f);
    if (name != S().defaultName)
        if (Font* d = Open(S().defaultName, depth + 1))
            if (std::find(e.font->fallbacks.begin(), e.font->fallbacks.end(), d) == e.font->fallbacks.end())
                e.font->fallbacks.push_back(d);
}

Font* Open(const std::string& name, int depth) {
    auto it = S().entries.find(name);
    // Limits how far a chain of fallbacks is followed: a request at depth 9 gets null, and the
    // caller adds no link.
    if (it == S().entries.end() || depth > 8) return nullptr;
    Entry& e = it->second;
    if (e.font || e.tried) return e.font.get();
    e.tried = true;
    // Missing files add their paths to this text, while a file that exists but does not open
    // replaces it with its own reason.
    std::string err = "no file of the list exists:";
    for (auto& file : e.files) {
        const std::string path = Resolved(file);
        if (!std::filesystem::exists(path)) {
            err += " " + path;
            continue;
        }
        std::string why;
        const Font* same = OpenedFace(path, e.face);
        e.font = same ? Font::SameFace(name, *same) : Font::Load(name, path, e.face, &why);
        if (e.font) break;
        err = why;
    }
    if (!e.font) {
        Debug::LogError("Font \"" + name + "\": " + err);
        return nullptr;
    }
    LinkFallbacks(e, name, depth);
    return e.font.get();
}
}  // namespace

// Builds and checks the whole table in a local map and touches State only at the end, so a failed
// call leaves the earlier fonts in use. Errors name the place as a JSON pointer, such as
// /fonts/japanese/files/0 for the first path of that font.
bool FontLibrary::Load(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& pointer, const std::string& what) {
        if (error) *error = file + ": " + pointer + ": " + what;
        return false;
    };
    nlohmann::json j;
    std::string readErr;
    if (!ContentJson::Load(file, j, readErr)) {
        if (error) *error = readErr;
        return false;
    }
    if (!j.is_object()) return fail("", "expected an object with \"default\" and \"fonts\"");
    if (!j.contains("fonts") || !j["fonts"].is_object()) return fail("/fonts", "expected an object of named fonts");
    std::map<std::string, Entry> entries;
    for (auto& [name, v] : j["fonts"].items()) {
        std::string p = "/fonts/" + name;
        if (!v.is_object()) return fail(p, "expected an object with \"files\"");
        Entry e;
        for (auto& [k, x] : v.items()) {
            if (k == "files") {
                if (!x.is_array() || x.empty()) return fail(p + "/files", "expected a non-empty array of paths");
                for (size_t i = 0; i < x.size(); ++i) {
                    if (!x[i].is_string()) return fail(p + "/files/" + std::to_string(i), "expected a path string");
                    e.files.push_back(x[i].get<std::string>());
                }
            } else if (k == "face") {
                if (!x.is_number_integer() || x.get<int>() < 0) return fail(p + "/face", "expected a face index (0 or more)");
                e.face = x.get<int>();
            } else if (k == "fallbacks") {
                if (!x.is_array()) return fail(p + "/fallbacks", "expected an array of font names");
                for (size_t i = 0; i < x.size(); ++i) {
                    if (!x[i].is_string()) return fail(p + "/fallbacks/" + std::to_string(i), "expected a font name");
                    e.fallbacks.push_back(x[i].get<std::string>());
                }
            } else {
                return fail(p + "/" + k, "unknown key (a font has files, face and fallbacks)");
            }
        }
        if (e.files.empty()) return fail(p, "a font needs \"files\"");
        entries.emplace(name, std::move(e));
    }
    // A second pass, because a font may name a fallback that comes later in the table.
    for (auto& [name, e] : entries)
        for (size_t i = 0; i < e.fallbacks.size(); ++i)
            if (!entries.count(e.fallbacks[i]))
                return fail("/fonts/" + name + "/fallbacks/" + std::to_string(i), "no font named \"" + e.fallbacks[i] + "\"");
    if (!j.contains("default") || !j["default"].is_string()) return fail("/default", "expected the name of the default font");
    std::string def = j["default"].get<std::string>();
    if (!entries.count(def)) return fail("/default", "no font named \"" + def + "\"");
    // Destroys the fonts of the previous table, so Font pointers handed out before this are no
    // longer valid.
    S().entries = std::move(entries);
    S().defaultName = def;
    S().loaded = true;
    return true;
}

// Returns false only on the call that falls back to the built-in entry; later calls find loaded
// set and return true. A table put in place by calling Load directly is used as it is, without
// opening faces ahead.
bool FontLibrary::EnsureLoaded() {
    if (S().loaded) return true;
    std::string err;
    if (!Load(Content::Path("fonts.json"), &err)) {
        // Texts stay readable in every Latin and Cyrillic language on a fixed system font.
        Entry e;
        e.files = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};
        S().entries.clear();
        S().entries.emplace("default", std::move(e));
        S().defaultName = "default";
        S().builtIn = true;
        // Set on failure too, so fonts.json is not read again, nor the warning repeated, at each
        // lookup.
        S().loaded = true;
        Debug::LogWarning(err + " (using the built-in font DejaVu Sans)");
        return false;
    }
    OpenFacesAhead();
    return true;
}

// Null means an unknown name or a font that does not open. With the built-in table any name gives
// the default font.
Font* FontLibrary::Get(const std::string& name) {
    EnsureLoaded();
    if (S().builtIn) return Default();
    if (!S().entries.count(name)) {
        Debug::LogError("No font named \"" + name + "\" in fonts.json");
        return nullptr;
    }
    return Open(name, 0);
}

bool FontLibrary::Has(const std::string& name) {
    EnsureLoaded();
    return S().builtIn || S().entries.count(name) != 0;
}

Font* FontLibrary::Default() {
    EnsureLoaded();
    return S().defaultName.empty() ? nullptr : Open(S().defaultName, 0);
}

// With the built-in table this lists only "default", although Has accepts any name.
std::vector<std::string> FontLibrary::Names() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (auto& [n, e] : S().entries) out.push_back(n);
    return out;
}

void FontLibrary::Clear() { S() = State{}; }
