/*
 * Looks up blended records by runtime type, treating entries not present as missing.
 */
#include "engine/render/VolumeStack.h"

VolumeComponent* VolumeStack::GetComponent(std::type_index type) const {
    auto it = components_.find(type);
    return it == components_.end() || !it->second.present ? nullptr : it->second.blended.get();
}
