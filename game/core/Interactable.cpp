/*
 * Gives pointable objects their starting layer, gates the interaction calls and moves renderers
 * between layers. The public calls test canInteract and then run the matching virtual hook, so
 * calling a hook directly bypasses the switch. SetMeshesLayer works on the list that
 * GetChildMeshes fills, so renderers added later are missed until the list is filled again.
 */
#include "game/core/Interactable.h"

#include "engine/data/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GrabObject.h"

NG_TYPE(Interactable, Behaviour) {
    t.Field("interactableName", &Interactable::interactableName);
    t.Field("canInteract", &Interactable::canInteract);
    t.Field("noOutline", &Interactable::noOutline);
    t.Field("allObjectMeshes", &Interactable::allObjectMeshes);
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

// The layer is set before SecondStart, so a subclass can still change it there.
void Interactable::Start() {
    gameObject().SetLayer(StartLayer());
    SecondStart();
}

// The switch is read at the moment of the call. If it goes off between Press and Release, the
// release hook does not run.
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

void Interactable::GetChildMeshes() {
    // For renderers A, P, B with P on a particle object, erasing index 1 shifts only B, which was
    // already checked, and leaves A, B.
    std::vector<Renderer*> found = gameObject().GetComponentsInChildren<Renderer>(true);
    // Scanned from the back so that removing keeps the remaining order.
    for (size_t i = found.size(); i-- > 0;)
        if (found[i]->gameObject().GetComponent<ParticleSystem>()) found.erase(found.begin() + std::ptrdiff_t(i));
    allObjectMeshes.assign(found.begin(), found.end());
}

void Interactable::SetMeshesLayer(int layerID) {
    for (auto& mesh : allObjectMeshes) {
        Renderer* r = mesh.get();
        // A renderer may be gone since the list was filled.
        if (!r) continue;
        SceneObject& o = r->gameObject();
        // A nested interactable that is not a grab object keeps its own highlight state.
        if (!o.GetComponent<Interactable>() || o.GetComponent<GrabObject>()) o.SetLayer(layerID);
    }
    // Also reaches an object without a renderer of its own, which the loop does not visit.
    if (!noOutline) gameObject().SetLayer(layerID);
}
