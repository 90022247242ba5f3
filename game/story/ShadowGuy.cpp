/*
 * Adds a vanishing act to the scare. The checks inherited from the base reach the InvokeReaction
 * override, which runs the normal firing steps and then schedules Explode.
 */
#include "game/story/ShadowGuy.h"

#include "engine/data/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

NG_TYPE(ShadowGuy, JumpScareObject) {
    t.Field("invokeWhenSeen", &ShadowGuy::invokeWhenSeen);
    t.Field("shadowParticles", &ShadowGuy::shadowParticles);
    t.Method("InvokeReaction", &ShadowGuy::InvokeReaction);
    t.Method("Explode", &ShadowGuy::Explode);
    t.Method("ReturnToNormal", &ShadowGuy::ReturnToNormal);
}

void ShadowGuy::InvokeReaction(bool invokeReaction) {
    JumpScareObject::InvokeReaction(invokeReaction);
    // Scheduled on every sighting, also one the distance or the box turned down.
    if (invokeWhenSeen) Invoke("Explode", 0.15f);
}

void ShadowGuy::Explode() {
    if (ParticleSystem* p = shadowParticles.get()) {
        // Detached first, because deactivating the figure would also stop particles parented to
        // it. The `true` keeps their place in the world.
        p->transform().SetParent(nullptr, true);
        p->Play();
    }
    gameObject().SetActive(false);
}

void ShadowGuy::ReturnToNormal() {
    gameObject().SetActive(true);
    // Firing disabled the component and set its flag, so activating the object alone would not arm
    // it again.
    ResetObj();
}
