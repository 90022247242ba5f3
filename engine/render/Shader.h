#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Texture;

enum class ShaderPropertyType { Float, Int, Vector, Texture, Matrix };
enum class BlendMode { Off, Alpha, Additive, Premultiplied, Multiply };
enum class CullMode { Back, Front, Off };
enum class DepthTest { Less, LessEqual, Equal, Greater, GreaterEqual, Always };

// Render queues: lower draws first. Opaque geometry is below Transparent.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

// A material property a shader declares: a GLSL uniform whose name starts with '_'. Its default
// is the uniform's initializer (`uniform float _Gloss = 0.5;`), or white for textures (`// black`
// after a sampler makes it black).
struct ShaderProperty {
    std::string name;
    int id = 0;
    ShaderPropertyType type = ShaderPropertyType::Float;
    int components = 1;
    Vector4 defaultValue;
    bool defaultBlack = false;
};

struct ShaderRenderState {
    int queue = RenderQueue::Geometry;
    BlendMode blend = BlendMode::Off;
    bool zwrite = true;
    DepthTest ztest = DepthTest::LessEqual;
    CullMode cull = CullMode::Back;
};

// A shader from content/shaders/<name>.glsl: one GLSL 3.30 file holding both stages between
// `#ifdef VERTEX` and `#ifdef FRAGMENT`, with `#include "File.glsl"` and render-state pragmas
// (`#pragma queue Transparent`, `blend alpha`, `zwrite off`, `ztest always`, `cull off`). It is
// read on the CPU, so headless runs know every shader's properties; the GL device compiles it
// when it first draws with it.
class Shader {
public:
    // Null when there is no such file; a file that cannot be read as a shader is logged once.
    static Shader* Find(const std::string& name);
    // Every shader Find has loaded, oldest first (forgotten ones stay alive, so they stay listed).
    static const std::vector<Shader*>& loadOrder();
    // A shader made from text (tests, generated shaders); null with `error` set when it is bad.
    static Shader* FromSource(const std::string& name, const std::string& source, std::string* error = nullptr);

    // Forgets which names were looked up, so the next Find reads content/shaders again (after the
    // content folder changed). Shaders already found stay valid for the materials that use them.
    static void ClearLookupCache();

    // Property names map to small numbers, the same for the whole run.
    static int PropertyToID(const std::string& name);
    static const std::string& IDToName(int id);

    const std::string& name() const { return name_; }
    // The source with includes expanded and pragmas blanked, ready for the GLSL compiler.
    const std::string& source() const { return source_; }
    const std::vector<std::string>& files() const { return files_; }
    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(int id) const;
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    const ShaderRenderState& state() const { return state_; }
    int renderQueue() const { return state_.queue; }
    uint64_t id() const { return id_; }

    // Values every material sees for properties it has not set itself.
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalVector(int id, Vector4 value);
    static void SetGlobalColor(int id, Color value) { SetGlobalVector(id, {value.r, value.g, value.b, value.a}); }
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> texture);
    static bool GetGlobalVector(int id, Vector4& out);
    static std::shared_ptr<Texture> GetGlobalTexture(int id);
    static void ClearGlobals();

private:
    Shader() = default;
    bool Parse(const std::string& text, const std::string& file, std::string& error);

    std::string name_;
    std::string source_;
    std::vector<std::string> files_;
    std::vector<ShaderProperty> properties_;
    ShaderRenderState state_;
    uint64_t id_ = 0;
};
