/*
 * Describes the light's fields to the content loader and keeps an unordered list of the living
 * Light objects, which the constructor and destructor maintain through index_.
 */
#include "engine/render/Light.h"

#include "engine/data/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

NG_ENUM(LightType, {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});

NG_TYPE(Light, Behaviour) {
    t.Field("lightType", &Light::type);  // "type" names the component in content
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
}

namespace {
std::vector<Light*>& lights() {
    static std::vector<Light*> v;
    return v;
}
}  // namespace

Light::Light() {
    index_ = lights().size();
    lights().push_back(this);
}

// The last light takes the freed slot, so removal needs no search but changes the list's order.
// Its index_ must follow the move before pop_back; when this light is the last, both assignments
// change nothing.
Light::~Light() {
    auto& v = lights();
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<Light*>& Light::registry() { return lights(); }

bool Light::ShouldRender() const {
    const SceneObject& o = gameObject();
    return enabled() && intensity > 0 && o.activeInHierarchy() && o.scene() && o.scene()->live() && !o.destroyRequested();
}
