/*
 * Cycles a pen's colour and gives strokes their material, so that a new stroke can differ from
 * marks already drawn. The material sits on trailDecal and is registered with MarkerController
 * when a stroke starts. A colour change replaces it at once, but the controller learns of the new
 * one at the next StartUseVirtual.
 */
#include "game/kitchen/Marker.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/kitchen/MarkerController.h"

NG_TYPE(Marker, SauceBottle) {
    t.Field("markerColors", &Marker::markerColors);
    t.Field("currentColor", &Marker::currentColor);
    t.Field("decalMat", &Marker::decalMat);
    t.Field("trailDecal", &Marker::trailDecal);
}

void Marker::SecondStart() {
    SauceBottle::SecondStart();
    MeshRenderer* own = GetComponent<MeshRenderer>();
    // The pen's own renderer wins; otherwise the children are searched, inactive ones included.
    myMeshRenderer = own ? own : gameObject().GetComponentInChildren<MeshRenderer>(true);
    tempMarkerMat = myMeshRenderer ? myMeshRenderer->material() : nullptr;
}

void Marker::NewStrokeMaterial() {
    if (!trailDecal) return;
    // A copy rather than a recolour: earlier marks share the old material and would change colour
    // with it.
    if (decalMat) trailDecal->material = std::make_shared<Material>(*decalMat);
    // With no valid colour the copy keeps the colour of decalMat.
    if (currentColor < 0 || currentColor >= int(markerColors.size())) return;
    const Color c = markerColors[size_t(currentColor)];
    if (trailDecal->material) trailDecal->material->SetColor(c);
    if (tempMarkerMat) tempMarkerMat->SetColor(c);
}

void Marker::StartUseVirtual() {
    SauceBottle::StartUseVirtual();
    MarkerController* controller = MarkerController::instance;
    if (!controller || !trailDecal) return;
    auto& mats = controller->markerMaterials;
    auto it = std::find(mats.begin(), mats.end(), trailDecal->material);
    // Another pen drew after this one: this stroke needs a material of its own to be drawn on top.
    if (it != mats.end() && it != mats.end() - 1) NewStrokeMaterial();
    controller->AddMarkerMat(trailDecal->material);
}

void Marker::UseSecondVirtual(bool b) {
    SauceBottle::UseSecondVirtual(b);
    if (!tempMarkerMat) return;
    Debug::Log("Change marker color");
    const int n = int(markerColors.size());
    if (n > 0) {
        // Wraps at both ends: with three colours, going back from 0 gives 2 and going forward from
        // 2 gives 0.
        if (b) currentColor = currentColor - 1 < 0 ? n - 1 : currentColor - 1;
        else currentColor = currentColor + 1 >= n ? 0 : currentColor + 1;
    }
    NewStrokeMaterial();
}
