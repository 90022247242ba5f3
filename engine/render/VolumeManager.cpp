/*
 * Rebuilds the blended settings stack for one camera position. Update marks the entries absent,
 * gathers and sorts the applicable volumes, then folds their overridden parameters into one entry
 * per component type. Entries are kept between updates, so `present` tells which ones the latest
 * update used.
 */
#include "engine/render/VolumeManager.h"

#include <algorithm>

#include "engine/render/Volume.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

VolumeManager& VolumeManager::instance() {
    static VolumeManager m;
    return m;
}

void VolumeManager::Update(Vector3 position, int layerMask) {
    for (auto& [type, e] : stack_.components_) e.present = false;

    std::vector<Volume*> vols;
    for (Volume* v : Volume::registry())
        if (v->ShouldApply() && (layerMask & (1 << v->gameObject().layer()))) vols.push_back(v);
    // Ascending order lets higher priorities blend last; the stable sort keeps registry order
    // among equals.
    std::stable_sort(vols.begin(), vols.end(), [](Volume* a, Volume* b) { return a->priority < b->priority; });

    auto entryFor = [&](const VolumeComponent& c) -> VolumeStack::Entry* {
        std::type_index type(typeid(c));
        auto& e = stack_.components_[type];
        // Two instances are made once per type: one to blend into, and an untouched one that
        // supplies the defaults for each reset.
        if (!e.blended) {
            const TypeInfo* ti = c.typeInfo();
            if (!ti || !ti->create) return nullptr;
            e.blended.reset(dynamic_cast<VolumeComponent*>(ti->create().release()));
            e.defaults.reset(dynamic_cast<VolumeComponent*>(ti->create().release()));
            if (!e.blended || !e.defaults) return nullptr;
        }
        // Resets on first use within an update, so values from the previous camera do not leak in.
        if (!e.present) {
            e.present = true;
            auto& dst = e.blended->parameters();
            auto& def = e.defaults->parameters();
            for (size_t i = 0; i < dst.size() && i < def.size(); ++i) {
                dst[i]->SetValueFrom(*def[i]);
                dst[i]->overrideState = false;
            }
        }
        return &e;
    };

    for (Volume* v : vols) {
        float t = v->InfluenceAt(position);
        if (t <= 0) continue;
        for (auto& comp : v->sharedProfile->components) {
            if (!comp || !comp->active) continue;
            VolumeStack::Entry* e = entryFor(*comp);
            if (!e) continue;
            auto& dst = e->blended->parameters();
            auto& src = comp->parameters();
            for (size_t i = 0; i < dst.size() && i < src.size(); ++i) {
                if (!src[i]->overrideState) continue;
                // Blends from the running result: a default of 0, then 10 at t = 1, then 20 at t =
                // 0.5 ends at 15.
                dst[i]->Interp(*dst[i], *src[i], t);
                dst[i]->overrideState = true;
            }
        }
    }
}
