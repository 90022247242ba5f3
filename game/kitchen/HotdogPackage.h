#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class ParticleSystem;

// A package of sausages: cut open, it bursts and sets its sausages loose.
class HotdogPackage : public GrabObject {
public:
    // The sausages inside, held kinematic until the package is cut.
    std::vector<Ref<GrabObject>> allHotdogs;
    float explosionForce = 100;

    void CutVirtual() override;
};

// A whole item that a cut splits into its pieces.
class ExplodeGrabObj : public GrabObject {
public:
    // The pieces, inactive until cut.
    std::vector<Ref<GrabObject>> allExplodePieces;
    float explosionForce = 0.4f;
    Ref<ParticleSystem> cutParticle;

    void CutVirtual() override;
};
