/*
 * Turns the order of a material list into draw order: AddMarkerMat appends an unknown material and
 * FixOrder renumbers the whole list. ClearMarkers empties the list and destroys the child objects.
 */
#include "game/kitchen/MarkerController.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

NG_TYPE(MarkerController, Behaviour) {
    t.Field("markerMaterials", &MarkerController::markerMaterials);
    t.Method("FixOrder", &MarkerController::FixOrder);
    t.Method("ClearMarkers", &MarkerController::ClearMarkers);
    t.Method("DestroyAllChildren", &MarkerController::DestroyAllChildren);
}

void MarkerController::Awake() { instance = this; }

void MarkerController::OnDestroy() {
    // If another controller has taken over `instance` since, it must not be cleared here.
    if (instance == this) instance = nullptr;
}

void MarkerController::AddMarkerMat(const std::shared_ptr<Material>& mat) {
    if (mat && std::find(markerMaterials.begin(), markerMaterials.end(), mat) == markerMaterials.end())
        markerMaterials.push_back(mat);
    FixOrder();
}

void MarkerController::FixOrder() {
    const int n = int(markerMaterials.size());
    // The last entry gets 50 and earlier ones count down: three materials get 48, 49 and 50. A
    // null entry still uses up its number.
    for (int i = 0; i < n; ++i)
        if (markerMaterials[size_t(i)]) markerMaterials[size_t(i)]->SetFloat("_DrawOrder", float(50 - (n - 1 - i)));
}

void MarkerController::ClearMarkers() {
    markerMaterials.clear();
    DestroyAllChildren();
}

void MarkerController::DestroyAllChildren() {
    for (auto& child : gameObject().children()) Destroy(child.get());
}
