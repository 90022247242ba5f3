#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/AssetField.h"

class Shader;
class Texture;
class LoadContext;

// A shader and the values of its properties. Materials are shared by reference (a renderer, a
// decal and a game field may hold the same one); copying one makes a new material with the same
// shader and values, as game code does to give a mark its own colour.
class Material {
public:
    explicit Material(Shader* shader);
    Material(const Material& other);
    Material& operator=(const Material& other);

    // A material of the named shader; null when there is no such shader.
    static std::shared_ptr<Material> Create(const std::string& shaderName);

    std::string name;

    Shader* shader() const { return shader_; }
    // Keeps values of properties the new shader also has.
    void SetShader(Shader* shader);
    // The shader's queue unless set (-1 means "from the shader").
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; ++version_; }

    void SetFloat(const std::string& prop, float value) { SetFloat(Id(prop), value); }
    void SetFloat(int id, float value);
    float GetFloat(const std::string& prop) const { return GetFloat(Id(prop)); }
    float GetFloat(int id) const;
    void SetInt(const std::string& prop, int value) { SetFloat(Id(prop), float(value)); }
    void SetInt(int id, int value) { SetFloat(id, float(value)); }
    int GetInt(const std::string& prop) const { return int(GetFloat(Id(prop))); }
    int GetInt(int id) const { return int(GetFloat(id)); }
    void SetColor(const std::string& prop, Color value) { SetColor(Id(prop), value); }
    void SetColor(int id, Color value) { SetVector(id, {value.r, value.g, value.b, value.a}); }
    Color GetColor(const std::string& prop) const { return GetColor(Id(prop)); }
    Color GetColor(int id) const;
    void SetVector(const std::string& prop, Vector4 value) { SetVector(Id(prop), value); }
    void SetVector(int id, Vector4 value);
    Vector4 GetVector(const std::string& prop) const { return GetVector(Id(prop)); }
    Vector4 GetVector(int id) const;
    void SetMatrix(const std::string& prop, const Matrix4x4& value) { SetMatrix(Id(prop), value); }
    void SetMatrix(int id, const Matrix4x4& value);
    Matrix4x4 GetMatrix(int id) const;
    void SetTexture(const std::string& prop, std::shared_ptr<Texture> tex) { SetTexture(Id(prop), std::move(tex)); }
    void SetTexture(int id, std::shared_ptr<Texture> tex);
    std::shared_ptr<Texture> GetTexture(const std::string& prop) const { return GetTexture(Id(prop)); }
    std::shared_ptr<Texture> GetTexture(int id) const;
    // The shader declares it, or it has been set on this material.
    bool HasProperty(const std::string& prop) const { return HasProperty(Id(prop)); }
    bool HasProperty(int id) const;

    // "_BaseColor" and "_MainTex", the names every lit and unlit shader here uses.
    Color color() const;
    void SetColor(Color c);
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> tex);

    struct Value {
        int id = 0;
        Vector4 v;
        std::shared_ptr<Texture> texture;
        std::vector<float> matrix;  // 16 floats for matrix properties
        bool set = false;           // written on this material, not only the shader's default
    };
    const std::vector<Value>& values() const { return values_; }
    const Value* Find(int id) const;
    uint32_t version() const { return version_; }
    uint64_t id() const { return id_; }

    // An inline material object or content/materials/<name>.json (see docs/content.md).
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, LoadContext& ctx);
    static std::shared_ptr<Material> Load(const std::string& name, std::string* error = nullptr);

private:
    static int Id(const std::string& prop);
    Value& Slot(int id);
    void FillDefaults();

    Shader* shader_ = nullptr;
    int renderQueue_ = -1;
    std::vector<Value> values_;
    uint32_t version_ = 1;
    uint64_t id_;
};

NG_DECLARE_ASSET_FIELD(Material);
