#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/render/VolumeComponent.h"

// The blended settings a camera renders with this frame: one record per type that some active
// profile holds. A type no active profile holds is absent (GetComponent gives null).
class VolumeStack {
public:
    template <class T> T* GetComponent() const {
        auto it = components_.find(std::type_index(typeid(T)));
        return it == components_.end() || !it->second.present ? nullptr : static_cast<T*>(it->second.blended.get());
    }
    VolumeComponent* GetComponent(std::type_index type) const;

private:
    friend class VolumeManager;
    struct Entry {
        std::unique_ptr<VolumeComponent> blended;
        std::unique_ptr<VolumeComponent> defaults;
        bool present = false;
    };
    std::unordered_map<std::type_index, Entry> components_;
};
