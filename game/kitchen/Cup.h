#pragma once
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class ParticleSystem;
class SkinnedMeshRenderer;
class Transform;

// A coffee cup: empty (4) until a machine fills it, finished coffee (7) once its lid is on.
class Cup : public GrabObject {
public:
    Ref<Transform> lidPosition;
    // Blend shape 0 is the coffee level, 0 empty to 100 full.
    Ref<SkinnedMeshRenderer> liquidMesh;
    // The spill a finished coffee shows when it breaks.
    Ref<ParticleSystem> fakeCoffeeParticle;

    void SetCoffeeValue(float value);
    void PourCoffee() { SetCoffeeValue(100); }
    void CoffeeCompleted();
    void SetBreakParticle();
    float coffeeValue() const;
};
