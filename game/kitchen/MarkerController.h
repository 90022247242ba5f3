#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"

class Material;

// Owns every sauce and marker mark (they are its children) and the draw order of the stroke
// materials: the most recently started colour is drawn on top.
class MarkerController : public Behaviour {
public:
    static inline MarkerController* instance = nullptr;

    std::vector<std::shared_ptr<Material>> markerMaterials;

    void Awake() override;
    void OnDestroy() override;

    void AddMarkerMat(const std::shared_ptr<Material>& mat);
    void FixOrder();
    // Forgets the stroke materials and removes every mark.
    void ClearMarkers();
    void DestroyAllChildren();
};
