/*
 * Looks up reflected methods, fields and types by name or type index. A TypeInfo lookup follows
 * the base chain from the most derived type upwards, while the registry maps names and types to
 * descriptions that it points to but does not own.
 */
#include "engine/scene/TypeInfo.h"

#include "engine/scene/Component.h"

// The nearest type wins, so a derived method hides a base one of the same name. The pointer goes
// into the methods vector and is stale once that grows.
const MethodInfo* TypeInfo::FindMethod(const std::string& method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

// Compares addresses, so a type counts as itself and needs a single TypeInfo.
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

const FieldInfo* RecordInfo::FindField(const std::string& field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

// A second type of the same name replaces the first in byName_.
void TypeRegistry::Add(TypeInfo* info) {
    byName_[info->name] = info;
    byType_[info->type] = info;
}

void TypeRegistry::AddRecord(std::type_index type, RecordInfo* info) { records_[type] = info; }

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const RecordInfo* TypeRegistry::FindRecord(std::type_index type) const {
    auto it = records_.find(type);
    return it == records_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t);
    return out;
}
