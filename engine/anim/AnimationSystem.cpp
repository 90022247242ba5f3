/*
 * Keeps plain pointers to the enabled animators and evaluates them once per animation step;
 * animators leave the list when disabled or destroyed.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

AnimationSystem& AnimationSystem::Install() {
    static AnimationSystem s;
    static bool added = false;
    if (!added) {
        World::Get().AddSystem(&s);
        added = true;
    }
    return s;
}

// A repeated Add is dropped, so no animator advances twice in a step.
void AnimationSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) { std::erase(animators_, a); }

void AnimationSystem::AnimationStep() {
    // IK callbacks may enable or disable animators; run over this frame's list.
    std::vector<Ref<Animator>> now(animators_.begin(), animators_.end());
    float dt = Time::deltaTime();
    // One disabled by an earlier callback is skipped.
    for (auto& r : now)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Evaluate(dt);
}
