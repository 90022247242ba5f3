#include "game/core/Interactable.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GrabObject.h"

NG_TYPE(Interactable, Behaviour) {
    t.Field("interactableName", &Interactable::interactableName);
    t.Field("canInteract", &Interactable::canInteract);
    t.Field("noOutline", &Interactable::noOutline);
    t.Method("Press", &Interactable::Press);
    t.Method("Release", &Interactable::Release);
    t.Method("Drag", &Interactable::Drag);
    t.Method("StartUse", &Interactable::StartUse);
    t.Method("Use", &Interactable::Use);
    t.Method("StopUse", &Interactable::StopUse);
    t.Method("UseSecond", &Interactable::UseSecond);
    t.Method("SetCanInteract", &Interactable::SetCanInteract);
    t.Method("SetInteractableName", &Interactable::SetInteractableName);
    t.Method("GetChildMeshes", &Interactable::GetChildMeshes);
    t.Method("SetMeshesLayer", &Interactable::SetMeshesLayer);
}

void Interactable::Start() {
    gameObject().SetLayer(kInteractableLayer);
    SecondStart();
}

void Interactable::Press() {
    if (canInteract) PressVirtual();
}
void Interactable::Release() {
    if (canInteract) ReleaseVirtual();
}
void Interactable::Drag() {
    if (canInteract) DragVirtual();
}
void Interactable::StartUse() {
    if (canInteract) StartUseVirtual();
}
void Interactable::Use() {
    if (canInteract) UseVirtual();
}
void Interactable::StopUse() {
    if (canInteract) StopUseVirtual();
}
void Interactable::UseSecond(bool b) {
    if (canInteract) UseSecondVirtual(b);
}

namespace {
// Renderers and particle systems are recognised by their registered types, so that this code
// does not depend on the renderer's headers.
bool IsA(const Component& c, const char* typeName) {
    const TypeInfo* want = TypeRegistry::Get().Find(typeName);
    const TypeInfo* ti = c.typeInfo();
    return want && ti && ti->IsA(want);
}

bool CarriesA(const SceneObject& o, const char* typeName) {
    for (auto& c : o.components())
        if (IsA(*c, typeName)) return true;
    return false;
}

Component* MeshComponent(const Ref<Renderer>& mesh) {
    const auto& h = mesh.rawHandle();
    return h ? dynamic_cast<Component*>(h->ptr) : nullptr;
}
}  // namespace

void Interactable::GetChildMeshes() {
    std::vector<Component*> found;
    gameObject().Visit(true, [&](const SceneObject& o) {
        for (auto& c : o.components())
            if (IsA(*c, "Renderer")) found.push_back(c.get());
        return true;
    });
    // Scanned from the back so that removing keeps the remaining order.
    for (size_t i = found.size(); i-- > 0;)
        if (CarriesA(found[i]->gameObject(), "ParticleSystem")) found.erase(found.begin() + std::ptrdiff_t(i));
    allObjectMeshes.assign(found.size(), Ref<Renderer>());
    for (size_t i = 0; i < found.size(); ++i) allObjectMeshes[i].setRaw(found[i]);
}

void Interactable::SetMeshesLayer(int layerID) {
    for (auto& mesh : allObjectMeshes) {
        Component* r = MeshComponent(mesh);
        if (!r) continue;
        SceneObject& o = r->gameObject();
        // A nested interactable that is not a grab object keeps its own highlight state.
        if (!o.GetComponent<Interactable>() || o.GetComponent<GrabObject>()) o.SetLayer(layerID);
    }
    if (!noOutline) gameObject().SetLayer(layerID);
}
