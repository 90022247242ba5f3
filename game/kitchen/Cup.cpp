/*
 * Keeps the coffee level in blend shape 0 of the liquid mesh, so setting and reading it both go
 * through the mesh and no second copy has to be kept in step.
 */
#include "game/kitchen/Cup.h"

#include "engine/data/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

NG_TYPE(Cup, GrabObject) {
    t.Field("lidPosition", &Cup::lidPosition);
    t.Field("liquidMesh", &Cup::liquidMesh);
    t.Field("fakeCoffeeParticle", &Cup::fakeCoffeeParticle);
    t.Method("PourCoffee", &Cup::PourCoffee);
    t.Method("SetBreakParticle", &Cup::SetBreakParticle);
}

void Cup::SetCoffeeValue(float value) {
    if (liquidMesh) liquidMesh->SetBlendShapeWeight(0, value);
}

// A cup with no liquid mesh reads as 0, the same as an empty one.
float Cup::coffeeValue() const { return liquidMesh ? liquidMesh->GetBlendShapeWeight(0) : 0; }

void Cup::CoffeeCompleted() {
    SetInteractableName("Coffee");
    StartStinky();
    breakParticle = fakeCoffeeParticle;
    breakable = true;
}

// Does the breaking half of CoffeeCompleted alone, without the new name or the StartStinky call.
void Cup::SetBreakParticle() {
    breakable = true;
    breakParticle = fakeCoffeeParticle;
}
