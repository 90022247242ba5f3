/*
 * Keeps a process-wide list of live renderers and decides, slot by slot, when a shared material
 * must be copied. The constructor and destructor keep the list in step through index_, while
 * owned_ records which entries of sharedMaterials already belong to this renderer. The copying
 * getters replace a slot whose flag is false, and the setters set or clear that flag.
 */
#include "engine/render/Renderer.h"

#include "engine/data/Reflect.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

namespace {
// Never destroyed: renderers of the world's scenes may still go away during exit.
std::vector<Renderer*>& all() {
    static auto* v = new std::vector<Renderer*>;
    return *v;
}
}  // namespace

NG_TYPE(Renderer, Behaviour) {
    t.Field("materials", &Renderer::sharedMaterials);
    t.Field("sortingOrder", &Renderer::sortingOrder);
}

Renderer::Renderer() {
    index_ = all().size();
    all().push_back(this);
}

// Removes in constant time: the last entry moves into this slot and takes over its index before
// the pop, so the list does not keep creation order. With three renderers, destroying index 0
// leaves the third at 0 and the second at 1.
Renderer::~Renderer() {
    auto& v = all();
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<Renderer*>& Renderer::All() { return all(); }

bool Renderer::ShouldRender() const {
    const SceneObject& o = gameObject();
    return enabled() && o.activeInHierarchy() && o.scene() && o.scene()->live() && !o.destroyRequested();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
    // The incoming material is shared, so the next material() call has to copy again. An empty
    // owned_ needs no change, as resize later fills it with false.
    if (!owned_.empty()) owned_[0] = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
    owned_.resize(sharedMaterials.size(), false);
    if (!owned_[0]) {
        sharedMaterials[0] = std::make_shared<Material>(*sharedMaterials[0]);
        owned_[0] = true;
    }
    return sharedMaterials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
    owned_.resize(sharedMaterials.size(), false);
    owned_[0] = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    owned_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i)
        if (sharedMaterials[i] && !owned_[i]) {
            sharedMaterials[i] = std::make_shared<Material>(*sharedMaterials[i]);
            owned_[i] = true;
        }
    return sharedMaterials;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> ms) {
    sharedMaterials = std::move(ms);
    owned_.assign(sharedMaterials.size(), true);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    if (RenderSystem* r = RenderSystem::Get()) return r->SaveScreenshot(path);
    Debug::LogError("Screenshot " + path + ": there is no renderer (headless run)");
    return false;
}
