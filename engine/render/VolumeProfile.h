#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/render/AssetField.h"
#include "engine/render/VolumeComponent.h"

class LoadContext;

// The settings records a volume applies. Profiles are shared assets: the volume that blends a
// profile and the controllers that drive its records hold the same one.
class VolumeProfile {
public:
    std::string name;
    std::vector<std::unique_ptr<VolumeComponent>> components;

    template <class T> T* Add(bool overrides = false) {
        auto c = std::make_unique<T>();
        if (overrides) c->SetAllOverridesTo(true);
        T* raw = c.get();
        components.push_back(std::move(c));
        return raw;
    }
    template <class T> bool TryGet(T*& out) const {
        for (auto& c : components)
            if (auto t = dynamic_cast<T*>(c.get())) {
                out = t;
                return true;
            }
        out = nullptr;
        return false;
    }
    template <class T> T* Get() const {
        T* t = nullptr;
        TryGet(t);
        return t;
    }
    template <class T> bool Has() const { return Get<T>() != nullptr; }
    template <class T> void Remove() {
        std::erase_if(components, [](auto& c) { return dynamic_cast<T*>(c.get()) != nullptr; });
    }

    // {"components": [{"type": "Fog", "fogDensity": 2, ...}]} (docs/content.md).
    static std::shared_ptr<VolumeProfile> FromJson(const nlohmann::json& j, LoadContext& ctx);
    // content/volumes/<name>.json, loaded once.
    static std::shared_ptr<VolumeProfile> Load(const std::string& name, std::string* error = nullptr);
};

NG_DECLARE_ASSET_FIELD(VolumeProfile);
