#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class SkinnedMeshRenderer;

// Plays the states of its controller on the objects below it. Tracks name objects by path from
// the animator's object. Every frame (before LateUpdate) it picks transitions, advances, writes
// the pose, then runs the IK pass: OnAnimatorIK(0) on the other behaviours of its object, after
// which the head (the child at `headBone`) turns towards the look-at position by its weight.
class Animator : public Behaviour {
public:
    ~Animator() override;

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    std::string headBone;
    bool ikPass = true;

    // Starts `state` at `normalizedTime` of its clip (0: from the start), cutting any fade.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
    void PlayState(const std::string& state) { Play(state); }
    // Fades from the current pose into `state` (from its start) over `seconds`.
    void CrossFade(const std::string& state, float seconds);
    void CrossFadeInFixedTime(const std::string& state, float seconds) { CrossFade(state, seconds); }

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    bool HasState(const std::string& state) const;
    const std::string& currentStateName() const;
    bool IsName(const std::string& state) const { return currentStateName() == state; }
    // Time in the current state over its clip's length (past 1 once a clip has played through).
    float normalizedTime() const;
    bool IsInTransition() const { return prev_.state != nullptr; }

    // For the IK pass: where the head looks and how much (0..1 each).
    void SetLookAtPosition(Vector3 position) { lookAt_ = position; }
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0, float clampWeight = 0.5f);
    float lookAtWeight() const { return lookWeight_; }

    // One frame of `dt` seconds: what the animation system does every frame.
    void Evaluate(float dt);
    // Forgets the objects tracks were bound to (after the hierarchy changed).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        Ref<Transform> transform;
        Ref<SkinnedMeshRenderer> skin;
        Ref<SceneObject> object;
        int shape = -1;
        bool tried = false;
    };
    struct Playing {
        const AnimatorState* state = nullptr;
        float time = 0;
    };
    struct Value {
        Binding* binding;
        TrackProperty property;
        Vector4 v;
        Quaternion q;
    };

    void Attach();
    void EnsureParams() const;
    void EnterDefault();
    void CheckTransitions();
    bool Holds(const AnimatorCondition& c) const;
    float StateSpeed(const AnimatorState& s) const;
    Binding* Bind(const AnimationTrack& t);
    void Sample(const Playing& p, std::vector<Value>& out);
    static Value Read(Binding& b, TrackProperty p);
    static void Write(const Value& v);
    void ApplyLookAt();
    float* Param(const std::string& name, AnimatorParameterType type, bool warn) const;

    Playing cur_, prev_;
    float fade_ = 0, fadeElapsed_ = 0;
    std::vector<Value> snapshot_, from_, to_;
    mutable std::unordered_map<std::string, float> params_;
    mutable std::vector<std::string> warned_;
    std::unordered_map<const AnimationTrack*, Binding> bindings_;
    std::shared_ptr<AnimatorController> boundController_;
    mutable const AnimatorController* paramsFor_ = nullptr;

    Ref<Transform> head_;
    Quaternion headRest_;
    bool headMoved_ = false;
    Vector3 lookAt_;
    float lookWeight_ = 0, lookHead_ = 1, lookClamp_ = 0.5f;
};
