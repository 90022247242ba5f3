#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class Renderer;

// Anything the player can point at: the HUD name, the master interaction switch and the
// renderers that are moved to the highlight layer while it is pointed at. Every station,
// fixture, ingredient and customer derives from it and overrides only the hooks it needs.
class Interactable : public Behaviour {
public:
    // Layers that express pointing, holding and highlighting.
    static constexpr int kDefaultLayer = 0;
    static constexpr int kInteractableLayer = 6;
    static constexpr int kHeldLayer = 7;
    static constexpr int kHighlightLayer = 8;

    // Localization entry shown on the HUD; empty shows nothing.
    std::string interactableName;
    bool canInteract = true;
    // Leaves the object's own layer alone when switching; only the child renderers move.
    bool noOutline = false;
    std::vector<Ref<Renderer>> allObjectMeshes;

    // Subclasses set themselves up in SecondStart, which runs from here.
    void Start() override;
    // The layer the object takes before its first frame.
    virtual int StartLayer() const { return kInteractableLayer; }

    // Hooks in this order; each default does nothing.
    virtual void SecondStart() {}
    virtual void PressVirtual() {}
    virtual void ReleaseVirtual() {}
    virtual void DragVirtual() {}
    virtual void UseVirtual() {}
    virtual void StopUseVirtual() {}
    virtual void StartUseVirtual() {}
    virtual void UseSecondVirtual(bool b) {}

    // Entry points for calls bound in content: each runs its hook only while canInteract.
    void Press();
    void Release();
    void Drag();
    void StartUse();
    void Use();
    void StopUse();
    void UseSecond(bool b);

    void SetCanInteract(bool b) { canInteract = b; }
    bool isInteractable() const { return canInteract; }
    void SetInteractableName(const std::string& newName) { interactableName = newName; }

    // Fills allObjectMeshes with every renderer of this object and its descendants, inactive
    // ones included, except those on objects that carry a particle system.
    void GetChildMeshes();
    // Moves the highlight renderers (and, unless noOutline, this object) to `layerID`.
    void SetMeshesLayer(int layerID);
};
