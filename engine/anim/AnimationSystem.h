#pragma once
#include <vector>

#include "engine/scene/World.h"

class Animator;

// Runs every enabled animator once a frame in World's animation step, before LateUpdate. It is
// installed with the World the first time an animator is enabled, headless or not.
class AnimationSystem : public EngineSystem {
public:
    static AnimationSystem& Install();

    void AnimationStep() override;
    void Add(Animator* a);
    void Remove(Animator* a);

private:
    std::vector<Animator*> animators_;
};
