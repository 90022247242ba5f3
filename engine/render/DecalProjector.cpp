#include "engine/render/DecalProjector.h"

#include "engine/data/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(DecalProjector, Behaviour) {
    t.Field("material", &DecalProjector::material);
    t.Field("size", &DecalProjector::size);
    t.Field("pivot", &DecalProjector::pivot);
    t.Field("fadeFactor", &DecalProjector::fadeFactor);
    t.Field("drawDistance", &DecalProjector::drawDistance);
}

namespace {
std::vector<DecalProjector*>& decals() {
    static std::vector<DecalProjector*> v;
    return v;
}
}  // namespace

DecalProjector::DecalProjector() {
    index_ = decals().size();
    decals().push_back(this);
}

DecalProjector::~DecalProjector() {
    auto& v = decals();
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<DecalProjector*>& DecalProjector::registry() { return decals(); }

bool DecalProjector::ShouldRender() const {
    const SceneObject& o = gameObject();
    return material && enabled() && fadeFactor > 0 && o.activeInHierarchy() && o.scene() && o.scene()->live() &&
           !o.destroyRequested();
}

Matrix4x4 DecalProjector::boxToWorldMatrix() const {
    return transform().localToWorldMatrix() * Matrix4x4::TRS(pivot, Quaternion::identity(), size);
}
