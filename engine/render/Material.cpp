/*
 * Stores a material's property values as a short list keyed by property id, filled with the
 * shader's defaults and overwritten by the setters. Each Value remembers whether it was set here,
 * which decides what survives a change of shader and what HasProperty reports. Edits raise
 * version_, while id_ belongs to one object and is never copied. FromJson finds the shader first,
 * because the shader's declarations decide which properties are accepted and how their JSON is
 * read; Load and the field codec go through one cache of named materials.
 */
#include "engine/render/Material.h"

#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/data/Reflect.h"
#include "engine/render/AssetFile.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace {
const int kBaseColor = Shader::PropertyToID("_BaseColor");
const int kMainTex = Shader::PropertyToID("_MainTex");
}  // namespace

Material::Material(Shader* shader) : shader_(shader), id_(GpuResources::NewId()) { FillDefaults(); }

// The copy takes a fresh id and starts again at version 1, so it counts as a separate material
// from its first moment. Textures are shared with the source, since only the pointers are copied.
Material::Material(const Material& o)
    : name(o.name), shader_(o.shader_), renderQueue_(o.renderQueue_), values_(o.values_), id_(GpuResources::NewId()) {}

// Assignment keeps this object's id_ and raises version_ instead: it is the same material with new
// contents.
Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    name = o.name;
    shader_ = o.shader_;
    renderQueue_ = o.renderQueue_;
    values_ = o.values_;
    ++version_;
    return *this;
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    Shader* s = Shader::Find(shaderName);
    return s ? std::make_shared<Material>(s) : nullptr;
}

int Material::Id(const std::string& prop) { return Shader::PropertyToID(prop); }

// Adds an entry for each declared property that has none yet. Entries already present are skipped,
// which lets SetShader call this without losing values; the new ones keep set = false.
void Material::FillDefaults() {
    if (!shader_) return;
    for (auto& p : shader_->properties()) {
        if (Find(p.id)) continue;
        Value v;
        v.id = p.id;
        v.v = p.defaultValue;
        if (p.type == ShaderPropertyType::Matrix) {
            v.matrix.assign(16, 0.0f);
            // The diagonal of a 4 x 4 matrix lies at elements 0, 5, 10 and 15, so an unset matrix
            // property starts as the identity.
            for (int i = 0; i < 4; ++i) v.matrix[size_t(i * 5)] = 1.0f;
        }
        values_.push_back(std::move(v));
    }
}

// A value set on this material stays even when the new shader does not declare it, so it is there
// again if a later shader does.
void Material::SetShader(Shader* shader) {
    shader_ = shader;
    // Values the new shader does not declare and nobody set are the old shader's defaults: drop them.
    std::erase_if(values_, [&](const Value& v) { return !v.set && (!shader_ || !shader_->HasProperty(v.id)); });
    FillDefaults();
    ++version_;
}

int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

const Material::Value* Material::Find(int id) const {
    for (auto& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

// Finds the entry or appends an empty one; the caller fills it and marks it set. The reference
// holds only until the next append to values_, which may move the entries.
Material::Value& Material::Slot(int id) {
    for (auto& v : values_)
        if (v.id == id) return v;
    Value v;
    v.id = id;
    values_.push_back(std::move(v));
    return values_.back();
}

// The number is written to all four components, so GetVector on a float property gives it four
// times, while GetFloat reads x. Integers come through here as floats too and stay exact up to
// 2^24 = 16777216.
void Material::SetFloat(int id, float value) {
    Value& s = Slot(id);
    s.v = Vector4(value, value, value, value);
    s.set = true;
    ++version_;
}

float Material::GetFloat(int id) const {
    const Value* v = Find(id);
    return v ? v->v.x : 0.0f;
}

void Material::SetVector(int id, Vector4 value) {
    Value& s = Slot(id);
    s.v = value;
    s.set = true;
    ++version_;
}

Vector4 Material::GetVector(int id) const {
    const Value* v = Find(id);
    return v ? v->v : Vector4();
}

Color Material::GetColor(int id) const {
    Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetMatrix(int id, const Matrix4x4& value) {
    Value& s = Slot(id);
    s.matrix.assign(value.m, value.m + 16);
    s.set = true;
    ++version_;
}

// Falls back to the identity when the id is unknown or its entry holds no 16 floats, as for a
// property that was set as a vector.
Matrix4x4 Material::GetMatrix(int id) const {
    Matrix4x4 m = Matrix4x4::identity();
    const Value* v = Find(id);
    if (v && v->matrix.size() == 16)
        for (int i = 0; i < 16; ++i) m.m[i] = v->matrix[size_t(i)];
    return m;
}

void Material::SetTexture(int id, std::shared_ptr<Texture> tex) {
    Value& s = Slot(id);
    s.texture = std::move(tex);
    s.set = true;
    ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const Value* v = Find(id);
    return v ? v->texture : nullptr;
}

// An entry that is not set is only a shader's default and does not count by itself; the shader's
// own declaration does.
bool Material::HasProperty(int id) const {
    if (shader_ && shader_->HasProperty(id)) return true;
    const Value* v = Find(id);
    return v && v->set;
}

Color Material::color() const { return GetColor(kBaseColor); }
void Material::SetColor(Color c) { SetColor(kBaseColor, c); }
std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture(kMainTex); }
void Material::SetMainTexture(std::shared_ptr<Texture> tex) { SetTexture(kMainTex, std::move(tex)); }

namespace {

std::unordered_map<std::string, std::shared_ptr<Material>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Material>> c;
    return c;
}

// Reads one JSON value in the form the property's declared type asks for and stores it through the
// setters, so it counts as set. On false the material keeps the value it had.
bool ReadProperty(Material& m, const ShaderProperty& p, const nlohmann::json& v, LoadContext& ctx) {
    switch (p.type) {
        case ShaderPropertyType::Float:
        case ShaderPropertyType::Int: {
            float f = 0;
            if (!FieldCodec<float>::Read(f, v, ctx)) return false;
            m.SetFloat(p.id, f);
            return true;
        }
        case ShaderPropertyType::Vector: {
            if (v.is_string()) {
                Color c;
                if (!FieldCodec<Color>::Read(c, v, ctx)) return false;
                m.SetColor(p.id, c);
                return true;
            }
            // A colour may leave out its alpha: [r, g, b] is opaque.
            float f[4] = {0, 0, 0, 1};
            // A four-component property accepts three or four numbers, others exactly their own
            // count: [1, 0, 0] becomes (1, 0, 0, 1).
            int lo = p.components == 4 ? 3 : p.components;
            if (!reflect_detail::ReadFloats(v, f, lo, p.components, ctx, "a colour \"#RRGGBB[AA]\" or an array of numbers"))
                return false;
            m.SetVector(p.id, {f[0], f[1], f[2], f[3]});
            return true;
        }
        case ShaderPropertyType::Texture: {
            std::shared_ptr<Texture> t;
            if (!FieldCodec<std::shared_ptr<Texture>>::Read(t, v, ctx)) return false;
            m.SetTexture(p.id, std::move(t));
            return true;
        }
        case ShaderPropertyType::Matrix: {
            float f[16];
            if (!reflect_detail::ReadFloats(v, f, 16, 16, ctx, "16 numbers, column by column")) return false;
            Matrix4x4 mm;
            for (int i = 0; i < 16; ++i) mm.m[i] = f[i];
            m.SetMatrix(p.id, mm);
            return true;
        }
    }
    return false;
}

}  // namespace

// Fails on the first fault and returns null, never a half-read material. The Scope objects put the
// current key on ctx's path, so that the message points at the faulty place.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected a material object {\"shader\", \"properties\"}, found " + JsonTypeName(j));
        return nullptr;
    }
    for (auto& [k, v] : j.items())
        if (k != "shader" && k != "properties" && k != "name" && k != "renderQueue") {
            LoadContext::Scope s(ctx, k);
            ctx.Fail("unknown key of a material (expected shader, properties, name, renderQueue)");
            return nullptr;
        }
    if (!j.contains("shader") || !j["shader"].is_string()) {
        LoadContext::Scope s(ctx, "shader");
        ctx.Fail("a material needs a \"shader\" name");
        return nullptr;
    }
    std::string shaderName = j["shader"].get<std::string>();
    Shader* shader = Shader::Find(shaderName);
    if (!shader) {
        LoadContext::Scope s(ctx, "shader");
        ctx.Fail("no shader \"" + shaderName + "\" in content/shaders");
        return nullptr;
    }
    auto m = std::make_shared<Material>(shader);
    if (j.contains("name")) {
        LoadContext::Scope s(ctx, "name");
        if (!FieldCodec<std::string>::Read(m->name, j["name"], ctx)) return nullptr;
    }
    if (j.contains("renderQueue")) {
        LoadContext::Scope s(ctx, "renderQueue");
        int q = -1;
        if (!FieldCodec<int>::Read(q, j["renderQueue"], ctx)) return nullptr;
        m->SetRenderQueue(q);
    }
    if (j.contains("properties")) {
        LoadContext::Scope s(ctx, "properties");
        const auto& props = j["properties"];
        if (!props.is_object()) {
            ctx.Fail("expected an object of property values, found " + JsonTypeName(props));
            return nullptr;
        }
        // Properties the JSON does not mention keep the defaults that the constructor filled in.
        for (auto& [k, v] : props.items()) {
            LoadContext::Scope sp(ctx, k);
            const ShaderProperty* p = shader->FindProperty(Shader::PropertyToID(k));
            if (!p) {
                std::string names;
                for (auto& q : shader->properties()) names += (names.empty() ? "" : ", ") + q.name;
                ctx.Fail("shader \"" + shaderName + "\" has no property \"" + k + "\" (it has " + names + ")");
                return nullptr;
            }
            if (!ReadProperty(*m, *p, v, ctx)) return nullptr;
        }
    }
    return m;
}

std::shared_ptr<Material> Material::Load(const std::string& name, std::string* error) {
    std::string err;
    auto m = AssetFile::Load<Material>(name, "materials", cache(), Material::FromJson, err);
    // A name given inside the file wins; otherwise the material is called by the name it was
    // loaded under.
    if (m && m->name.empty()) m->name = name;
    if (!m && error) *error = err;
    return m;
}

bool FieldCodec<std::shared_ptr<Material>, void>::Read(std::shared_ptr<Material>& v, const nlohmann::json& j,
                                                       LoadContext& ctx) {
    // A plain name goes through Load so that the material also gets its name filled in; other
    // forms are left to AssetFile::Read.
    if (j.is_string()) {
        std::string err;
        v = Material::Load(j.get<std::string>(), &err);
        return v ? true : ctx.Fail(err);
    }
    return AssetFile::Read<Material>(v, j, ctx, "materials", "a material", cache(), Material::FromJson);
}
