#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

class Object;
class Component;
class LoadContext;

// Maps originals to their copies while Instantiate copies a tree, so that references into the
// copied tree can be pointed at the copy.
class CopyContext {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* o) const {
        if (!o) return nullptr;
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// The argument of a call bound in content, or of a call made by name.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;
enum class ArgKind { None, Bool, Int, Float, String, Object };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // For ArgKind::Object: checks that an object fits the parameter (and adapts a scene object
    // to the component the parameter wants). Returns null when it does not fit.
    std::function<Object*(Object*)> adaptObject;
    std::function<void(Component*, const MethodArg&)> call;
};

// A serialized field. `obj` is the component (or nested record) that holds the field.
struct FieldInfo {
    std::string name;
    std::function<bool(void* obj, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const MethodInfo* FindMethod(const std::string& method) const;
    const FieldInfo* FindField(const std::string& field) const;
    bool IsA(const TypeInfo* other) const;
};

// Nested records (plain structs inside components) have fields but no identity.
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& field) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(TypeInfo* info);
    void AddRecord(std::type_index type, RecordInfo* info);
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    const RecordInfo* FindRecord(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, RecordInfo*> records_;
};
