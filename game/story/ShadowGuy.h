#pragma once
#include "engine/scene/Object.h"
#include "game/story/JumpScareObject.h"

class ParticleSystem;

// A scare figure that bursts into particles a moment after it has been seen.
class ShadowGuy : public JumpScareObject {
public:
    bool invokeWhenSeen = true;
    Ref<ParticleSystem> shadowParticles;

    void InvokeReaction(bool invokeReaction) override;
    // The named delayed call 0.15 s after a sighting: the particles stay, the figure goes.
    void Explode();
    // Brings the figure back, armed (for binding).
    void ReturnToNormal();
};
