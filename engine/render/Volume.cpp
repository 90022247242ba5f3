/*
 * Keeps a registry of all live Volume objects and answers whether, and how strongly, each one acts
 * at a point. Construction appends to the registry and destruction removes in constant time
 * through the stored index, so registry order can change.
 */
#include "engine/render/Volume.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(Volume, Behaviour) {
    t.Field("profile", &Volume::sharedProfile);
    t.Field("isGlobal", &Volume::isGlobal);
    t.Field("weight", &Volume::weight);
    t.Field("priority", &Volume::priority);
    t.Field("blendDistance", &Volume::blendDistance);
    t.Field("size", &Volume::size);
}

namespace {
std::vector<Volume*>& vols() {
    static std::vector<Volume*> v;
    return v;
}
}  // namespace

Volume::Volume() {
    index_ = vols().size();
    vols().push_back(this);
}

Volume::~Volume() {
    auto& v = vols();
    // The last entry fills the gap and learns its new index. If this volume is itself last, it
    // overwrites itself harmlessly before the pop.
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<Volume*>& Volume::registry() { return vols(); }

bool Volume::ShouldApply() const {
    const SceneObject& o = gameObject();
    return sharedProfile && enabled() && o.activeInHierarchy() && o.scene() && o.scene()->live() && !o.destroyRequested();
}

float Volume::InfluenceAt(Vector3 position) const {
    float w = Mathf::Clamp01(weight);
    if (isGlobal) return w;
    Vector3 local = transform().InverseTransformPoint(position);
    Vector3 half = size * 0.5f;
    Vector3 outside(std::max(0.0f, std::fabs(local.x) - half.x), std::max(0.0f, std::fabs(local.y) - half.y),
                    std::max(0.0f, std::fabs(local.z) - half.z));
    // Scaling turns the local overshoot back into world units, which blendDistance is measured in.
    // With blendDistance 2, a point 0.5 outside gets 0.75 of the weight.
    float d = Vector3::Scale(outside, transform().lossyScale()).magnitude();
    if (d <= 0) return w;
    if (blendDistance <= 0 || d >= blendDistance) return 0;
    return w * (1 - d / blendDistance);
}
