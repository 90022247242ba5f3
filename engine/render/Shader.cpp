/*
 * Turns GLSL text into Shader objects on the CPU and owns them for the rest of the run. Find reads
 * a file by name and FromSource takes text directly; both hand it to Parse, which expands
 * includes, collects render state and properties, and builds the source for the GLSL compiler. A
 * single registry holds the shaders, the property ids and the global values. Shaders are handed
 * out as raw pointers, so the registry moves them between its lists but does not delete them while
 * running.
 */
#include "engine/render/Shader.h"

#include <cstdlib>
#include <functional>
#include <regex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Texture.h"

namespace {

struct Registry {
    // A null value records a failed lookup, which differs from a name that was not tried yet.
    std::unordered_map<std::string, std::unique_ptr<Shader>> byName;
    // Shaders dropped from byName, kept alive because raw pointers to them may still be in use.
    std::vector<std::unique_ptr<Shader>> forgotten;
    // Shaders built by FromSource. They are absent from byName and loadOrder, so Find does not
    // return them.
    std::vector<std::unique_ptr<Shader>> made;
    // Non-owning; the pointers stay valid because ownership passes from byName to forgotten.
    std::vector<Shader*> loadOrder;
    std::unordered_map<std::string, int> ids;
    // Indexed by property id, the reverse of ids; the two must grow together.
    std::vector<std::string> names;
    // Floats live here too, spread over four components, so a float and a vector set under one id
    // overwrite each other.
    std::unordered_map<int, Vector4> globalVectors;
    std::unordered_map<int, std::shared_ptr<Texture>> globalTextures;
};
Registry& reg() {
    static Registry r;
    return r;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Reads a literal initializer into `out`, which stays untouched on failure. For three components,
// "0.5" and "vec3(0.5)" both give 0.5, 0.5, 0.5, while "vec3(1, 2)" fails because two values are
// neither one nor three.
bool ParseFloatList(const std::string& text, int components, Vector4& out) {
    std::string t = Trim(text);
    std::vector<float> vals;
    if (t.rfind("vec", 0) == 0 || t.rfind("ivec", 0) == 0) {
        size_t open = t.find('('), close = t.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) return false;
        std::stringstream ss(t.substr(open + 1, close - open - 1));
        std::string item;
        while (std::getline(ss, item, ',')) {
            char* end = nullptr;
            std::string it = Trim(item);
            float f = std::strtof(it.c_str(), &end);
            // strtof stops at the first character it cannot use, so what is left must be nothing
            // or the GLSL suffix: "1.0f" passes, "1.0*2" does not.
            if (it.empty() || (end && *end && std::string(end) != "f")) return false;
            vals.push_back(f);
        }
    } else {
        if (t == "true") vals.push_back(1);
        else if (t == "false") vals.push_back(0);
        else {
            char* end = nullptr;
            float f = std::strtof(t.c_str(), &end);
            if (t.empty() || (end && *end && std::string(end) != "f")) return false;
            vals.push_back(f);
        }
    }
    // A single value fills the remaining components, as a GLSL vector constructor does with one
    // scalar.
    if (vals.size() == 1)
        for (int i = 1; i < components; ++i) vals.push_back(vals[0]);
    if (int(vals.size()) != components) return false;
    out = Vector4();
    for (int i = 0; i < components && i < 4; ++i) out[i] = vals[size_t(i)];
    return true;
}

}  // namespace

// Ids count up from 0 in order of first use, so the size of names before the push is both the new
// id and its index.
int Shader::PropertyToID(const std::string& name) {
    auto& r = reg();
    auto it = r.ids.find(name);
    if (it != r.ids.end()) return it->second;
    int id = int(r.names.size());
    r.names.push_back(name);
    r.ids[name] = id;
    return id;
}

// An id outside the table gives an empty string. The reference may point into names, so copy it
// before a PropertyToID call that could add a name and move the storage.
const std::string& Shader::IDToName(int id) {
    static const std::string none;
    auto& r = reg();
    return id >= 0 && size_t(id) < r.names.size() ? r.names[size_t(id)] : none;
}

const ShaderProperty* Shader::FindProperty(int id) const {
    for (auto& p : properties_)
        if (p.id == id) return &p;
    return nullptr;
}

// Walks the text and its includes depth first, filling files_, state_ and properties_ as it goes.
// source_ is set only on success; after a failure the other members may be half filled, and both
// callers discard the object.
bool Shader::Parse(const std::string& text, const std::string& file, std::string& error) {
    files_.push_back(file);
    // Names go in before their text is expanded, so files that include each other end the
    // recursion, and a file reached by two routes is expanded once.
    std::unordered_set<std::string> included;
    std::string out;
    // Expands includes, keeping GLSL line numbers pointing into the right file.
    std::function<bool(const std::string&, int)> expand = [&](const std::string& src, int fileIndex) -> bool {
        std::istringstream in(src);
        std::string line;
        int lineNo = 0;
        static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)"\s*$)re");
        static const std::regex pragma(R"(^\s*#\s*pragma\s+(queue|blend|zwrite|ztest|cull)\b\s*(\S*)\s*$)");
        while (std::getline(in, line)) {
            ++lineNo;
            std::smatch m;
            // Reports the file and line being expanded at this depth, so a mistake inside an
            // include names the include and not the file that pulled it in.
            auto fail = [&](const std::string& what) {
                error = files_[size_t(fileIndex)] + ":" + std::to_string(lineNo) + ": " + what;
                return false;
            };
            // Only a line with a '#' can be an include or a pragma, and only one naming a uniform a
            // property: the cheap tests spare most lines the slow expressions.
            const bool directive = line.find('#') != std::string::npos;
            if (directive && std::regex_match(line, m, include)) {
                std::string inc = m[1].str();
                if (!Content::IsSafeName(inc)) return fail("cannot include \"" + inc + "\": includes stay inside content/shaders");
                if (!included.insert(inc).second) {
                    // A repeated include leaves an empty line, so the lines below keep their
                    // numbers.
                    out += "\n";
                    continue;
                }
                std::string path = Content::Path("shaders/" + inc), incText, err;
                if (!Content::ReadFile(path, incText, &err)) return fail("cannot include \"" + inc + "\"");
                files_.push_back(path);
                int idx = int(files_.size() - 1);
                // GLSL's #line takes a source number instead of a file name; here it is the index
                // into files_, which lets a compiler message be traced back to a path.
                out += "#line 1 " + std::to_string(idx) + "\n";
                if (!expand(incText, idx)) return false;
                out += "#line " + std::to_string(lineNo + 1) + " " + std::to_string(fileIndex) + "\n";
                continue;
            }
            if (directive && std::regex_match(line, m, pragma)) {
                std::string key = m[1].str(), val = m[2].str();
                if (key == "queue") {
                    if (val == "Background") state_.queue = RenderQueue::Background;
                    else if (val == "Geometry") state_.queue = RenderQueue::Geometry;
                    else if (val == "AlphaTest") state_.queue = RenderQueue::AlphaTest;
                    else if (val == "Transparent") state_.queue = RenderQueue::Transparent;
                    else if (val == "Overlay") state_.queue = RenderQueue::Overlay;
                    else {
                        char* end = nullptr;
                        long q = std::strtol(val.c_str(), &end, 10);
                        // A number must use up the whole word: "3001" is accepted and "3001x" is
                        // not. The empty test is separate because strtol reads an empty word as 0
                        // with nothing left over.
                        if (val.empty() || *end) return fail("queue is Background, Geometry, AlphaTest, Transparent, Overlay or a number");
                        state_.queue = int(q);
                    }
                } else if (key == "blend") {
                    if (val == "off") state_.blend = BlendMode::Off;
                    else if (val == "alpha") state_.blend = BlendMode::Alpha;
                    else if (val == "additive") state_.blend = BlendMode::Additive;
                    else if (val == "premultiplied") state_.blend = BlendMode::Premultiplied;
                    else if (val == "multiply") state_.blend = BlendMode::Multiply;
                    else return fail("blend is off, alpha, additive, premultiplied or multiply");
                } else if (key == "zwrite") {
                    if (val != "on" && val != "off") return fail("zwrite is on or off");
                    state_.zwrite = val == "on";
                } else if (key == "ztest") {
                    if (val == "less") state_.ztest = DepthTest::Less;
                    else if (val == "lequal") state_.ztest = DepthTest::LessEqual;
                    else if (val == "equal") state_.ztest = DepthTest::Equal;
                    else if (val == "greater") state_.ztest = DepthTest::Greater;
                    else if (val == "gequal") state_.ztest = DepthTest::GreaterEqual;
                    else if (val == "always") state_.ztest = DepthTest::Always;
                    else return fail("ztest is less, lequal, equal, greater, gequal or always");
                } else {
                    if (val == "back") state_.cull = CullMode::Back;
                    else if (val == "front") state_.cull = CullMode::Front;
                    else if (val == "off") state_.cull = CullMode::Off;
                    else return fail("cull is back, front or off");
                }
                out += "\n";
                continue;
            }
            // Groups used below: 1 type, 2 name, 3 array size, 4 the initializer with its '=', 5
            // the initializer alone, 7 the trailing comment's text. Arrays match but are then
            // skipped, so they do not become properties.
            static const std::regex uniform(
                R"(^\s*uniform\s+(float|int|bool|vec2|vec3|vec4|ivec2|ivec3|ivec4|sampler2D|mat4)\s+(_\w+)\s*(\[[^\]]*\])?\s*(=\s*([^;]*))?;\s*(//(.*))?$)");
            if (line.find("uniform") != std::string::npos && std::regex_match(line, m, uniform) && !m[3].matched) {
                std::string type = m[1].str(), pname = m[2].str();
                ShaderProperty p;
                p.name = pname;
                p.id = PropertyToID(pname);
                if (type == "float") p.type = ShaderPropertyType::Float;
                else if (type == "int" || type == "bool") p.type = ShaderPropertyType::Int;
                else if (type == "sampler2D") p.type = ShaderPropertyType::Texture;
                else if (type == "mat4") p.type = ShaderPropertyType::Matrix;
                else {
                    p.type = ShaderPropertyType::Vector;
                    // The type's last character is its size: for "vec3", '3' - '0' is 3.
                    p.components = type.back() - '0';
                }
                if (m[4].matched) {
                    if (p.type == ShaderPropertyType::Texture || p.type == ShaderPropertyType::Matrix)
                        return fail("only number and vector properties have initializers");
                    if (!ParseFloatList(m[5].str(), p.components, p.defaultValue))
                        return fail("the initializer of " + pname + " must be a literal (a number or vecN(...))");
                }
                if (p.type == ShaderPropertyType::Texture && m[7].matched && m[7].str().find("black") != std::string::npos)
                    p.defaultBlack = true;
                // Both stages may declare the same uniform; the first declaration read sets the
                // type and default.
                if (!FindProperty(p.id)) properties_.push_back(p);
            }
            // Uniform lines stay in the output, since the GLSL compiler needs them as well.
            out += line;
            out += "\n";
        }
        return true;
    };
    if (!expand(text, 0)) return false;
    if (out.find("VERTEX") == std::string::npos || out.find("FRAGMENT") == std::string::npos) {
        error = file + ":1: a shader has both stages, between #ifdef VERTEX and #ifdef FRAGMENT";
        return false;
    }
    source_ = std::move(out);
    return true;
}

// Answers from byName when the name was tried before, including a remembered failure, and reads
// the disk otherwise.
Shader* Shader::Find(const std::string& name) {
    auto& r = reg();
    if (auto it = r.byName.find(name); it != r.byName.end()) return it->second.get();
    std::string path = Content::Path("shaders/" + name + ".glsl"), text, err;
    if (!Content::IsSafeName(name) || !Content::ReadFile(path, text, &err)) {
        // Storing the miss makes later calls return null without another file read, until
        // ClearLookupCache.
        r.byName[name] = nullptr;
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<Shader> s(new Shader());
    s->name_ = name;
    s->id_ = GpuResources::NewId();
    std::string error;
    if (!s->Parse(text, path, error)) {
        Debug::LogError("Shader " + name + ": " + error);
        r.byName[name] = nullptr;
        return nullptr;
    }
    // Taken before the move below, which leaves `s` empty.
    Shader* raw = s.get();
    r.byName[name] = std::move(s);
    r.loadOrder.push_back(raw);
    return raw;
}

const std::vector<Shader*>& Shader::loadOrder() { return reg().loadOrder; }

// Moves loaded shaders to forgotten and drops the null entries, so failed names are tried again
// too. A name found again becomes a new Shader with its own id, and loadOrder then lists both.
void Shader::ClearLookupCache() {
    auto& r = reg();
    for (auto& [name, s] : r.byName)
        if (s) r.forgotten.push_back(std::move(s));
    r.byName.clear();
}

// Repeated names are allowed: each successful call adds a separate shader that lives as long as
// the registry. The name in parentheses stands in for a path in error messages.
Shader* Shader::FromSource(const std::string& name, const std::string& source, std::string* error) {
    std::unique_ptr<Shader> s(new Shader());
    s->name_ = name;
    s->id_ = GpuResources::NewId();
    std::string err;
    if (!s->Parse(source, "(" + name + ")", err)) {
        if (error) *error = err;
        return nullptr;
    }
    auto& r = reg();
    r.made.push_back(std::move(s));
    return r.made.back().get();
}

void Shader::SetGlobalFloat(int id, float value) { reg().globalVectors[id] = Vector4(value, value, value, value); }
void Shader::SetGlobalVector(int id, Vector4 value) { reg().globalVectors[id] = value; }
void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> texture) { reg().globalTextures[id] = std::move(texture); }

// Leaves `out` alone when nothing is set, so a caller can preload a fallback.
bool Shader::GetGlobalVector(int id, Vector4& out) {
    auto& g = reg().globalVectors;
    auto it = g.find(id);
    if (it == g.end()) return false;
    out = it->second;
    return true;
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(int id) {
    auto& g = reg().globalTextures;
    auto it = g.find(id);
    return it == g.end() ? nullptr : it->second;
}

// Property ids survive this; just the values go.
void Shader::ClearGlobals() {
    reg().globalVectors.clear();
    reg().globalTextures.clear();
}
