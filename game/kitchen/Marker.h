#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/kitchen/SauceBottle.h"

class DecalProjector;
class Material;
class Renderer;

// A marker pen: a bottle whose strokes stay until wiped, in a colour the player cycles.
class Marker : public SauceBottle {
public:
    std::vector<Color> markerColors;
    int currentColor = 0;
    // Every new stroke material is copied from this.
    std::shared_ptr<Material> decalMat;
    // The projector of the mark template; new marks get the material it carries.
    Ref<DecalProjector> trailDecal;

    void SecondStart() override;
    void StartUseVirtual() override;
    void UseSecondVirtual(bool b) override;
    bool hasSecondaryAction() const override { return true; }

private:
    // A fresh stroke material in the current colour, on the projector and on the pen itself.
    void NewStrokeMaterial();

    Ref<Renderer> myMeshRenderer;
    std::shared_ptr<Material> tempMarkerMat;
};
