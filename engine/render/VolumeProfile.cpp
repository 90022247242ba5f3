/*
 * Builds volume profiles from JSON, creating each settings record through the type registry.
 * FromJson checks the top-level keys, then makes one component per list entry and fills its fields
 * by their registered names; the first error abandons the whole profile and returns nullptr. Load
 * and the field reader share one cache, so both routes to a named profile use the same map.
 */
#include "engine/render/VolumeProfile.h"

#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/data/Reflect.h"
#include "engine/render/AssetFile.h"

namespace {
std::unordered_map<std::string, std::shared_ptr<VolumeProfile>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<VolumeProfile>> c;
    return c;
}
}  // namespace

std::shared_ptr<VolumeProfile> VolumeProfile::FromJson(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected a volume profile {\"components\": [...]}, found " + JsonTypeName(j));
        return nullptr;
    }
    auto p = std::make_shared<VolumeProfile>();
    // "components" is only let through here and is read after the loop, so an unknown key is
    // reported before any record is built.
    for (auto& [k, v] : j.items()) {
        LoadContext::Scope s(ctx, k);
        if (k == "name") {
            if (!FieldCodec<std::string>::Read(p->name, v, ctx)) return nullptr;
        } else if (k != "components") {
            ctx.Fail("unknown key of a volume profile (expected name, components)");
            return nullptr;
        }
    }
    // A profile without the list is valid and simply empty.
    if (!j.contains("components")) return p;
    LoadContext::Scope s(ctx, "components");
    const auto& list = j["components"];
    if (!list.is_array()) {
        ctx.Fail("expected a list of settings records, found " + JsonTypeName(list));
        return nullptr;
    }
    // If the base type is not registered, `base` is null and every record is refused below.
    const TypeInfo* base = TypeRegistry::Get().Find("VolumeComponent");
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        const auto& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Fail("a settings record needs a \"type\"");
            return nullptr;
        }
        std::string type = c["type"].get<std::string>();
        const TypeInfo* ti = TypeRegistry::Get().Find(type);
        if (!ti || !base || !ti->IsA(base) || !ti->create) {
            LoadContext::Scope st(ctx, "type");
            ctx.Fail("\"" + type + "\" is not a volume settings record type");
            return nullptr;
        }
        // One record per type, matching the stack, which holds a single entry for each component
        // type.
        for (auto& other : p->components)
            if (other->typeInfo() == ti) {
                LoadContext::Scope st(ctx, "type");
                ctx.Fail("the profile already has a \"" + type + "\" record");
                return nullptr;
            }
        // `made` owns the record while its fields are read, so the early returns below delete it.
        // `vc` is a second pointer to the same object, valid because the IsA check has passed.
        std::unique_ptr<Component> made = ti->create();
        auto* vc = dynamic_cast<VolumeComponent*>(made.get());
        for (auto& [k, v] : c.items()) {
            if (k == "type") continue;
            LoadContext::Scope sk(ctx, k);
            const FieldInfo* f = ti->FindField(k);
            if (!f) {
                ctx.Fail("unknown field \"" + k + "\" of " + type);
                return nullptr;
            }
            if (!f->read(static_cast<void*>(made.get()), v, ctx)) return nullptr;
        }
        // Ownership moves to the profile only once all fields have been read.
        made.release();
        p->components.emplace_back(vc);
    }
    return p;
}

std::shared_ptr<VolumeProfile> VolumeProfile::Load(const std::string& name, std::string* error) {
    std::string err;
    auto p = AssetFile::Load<VolumeProfile>(name, "volumes", cache(), VolumeProfile::FromJson, err);
    // A profile that gives no name of its own takes the one it was loaded by.
    if (p && p->name.empty()) p->name = name;
    if (!p && error) *error = err;
    return p;
}

bool FieldCodec<std::shared_ptr<VolumeProfile>, void>::Read(std::shared_ptr<VolumeProfile>& v, const nlohmann::json& j,
                                                            LoadContext& ctx) {
    // Names go through Load so that this fallback name applies to them as well; other JSON is left
    // to AssetFile::Read.
    if (j.is_string()) {
        std::string err;
        v = VolumeProfile::Load(j.get<std::string>(), &err);
        return v ? true : ctx.Fail(err);
    }
    return AssetFile::Read<VolumeProfile>(v, j, ctx, "volumes", "a volume profile", cache(), VolumeProfile::FromJson);
}
