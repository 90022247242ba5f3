/*
 * Plays the states of a controller on the objects below its own, one Evaluate per frame. Each pass
 * undoes the last head turn, checks transitions, advances the clocks, samples the current state
 * and any fading one into value lists, blends and writes them, then runs the IK callbacks and the
 * look-at. cur_ is the state playing or being entered, and prev_ is set only while a fade runs.
 * Parameters, states and bindings belong to one controller; Attach starts them over when it
 * changes, so it has to run before a state is set.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(Animator, Behaviour) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("headBone", &Animator::headBone);
    t.Field("ikPass", &Animator::ikPass);
    t.Method("Play", &Animator::PlayState);
    t.Method("SetTrigger", &Animator::SetTrigger);
    t.Method("ResetTrigger", &Animator::ResetTrigger);
    t.Method("Rebind", &Animator::Rebind);
}

// Erasing an animator that is not in the list does nothing, so this may follow OnDisable.
Animator::~Animator() { AnimationSystem::Install().Remove(this); }

void Animator::OnEnable() { AnimationSystem::Install().Add(this); }

void Animator::OnDisable() { AnimationSystem::Install().Remove(this); }

// Also forgets which lookups failed, so the next Bind searches by path again.
void Animator::Rebind() {
    bindings_.clear();
    head_.reset();
}

// Runs on first use after a controller change, from setters and getters as well as Attach. A value
// set before the first Evaluate therefore survives: Attach finds paramsFor_ already matching and
// does not restore the defaults.
void Animator::EnsureParams() const {
    if (paramsFor_ == controller.get()) return;
    params_.clear();
    if (controller)
        for (auto& p : controller->parameters) params_[p.name] = p.defaultValue;
    paramsFor_ = controller.get();
}

// A new controller starts over: its parameters' defaults, its default state, fresh bindings.
void Animator::Attach() {
    EnsureParams();
    // Tracked apart from paramsFor_, since a setter may have prepared the parameters while states
    // and bindings still belong to the old controller.
    if (boundController_ == controller) return;
    boundController_ = controller;
    Rebind();
    cur_ = prev_ = {};
    fade_ = fadeElapsed_ = 0;
}

// All parameter kinds share one map of floats; the result points into it, or is null if the
// controller has no such parameter.
float* Animator::Param(const std::string& name, AnimatorParameterType type, bool warn) const {
    EnsureParams();
    const AnimatorParameter* p = controller ? controller->FindParameter(name) : nullptr;
    if (!p) {
        // One warning per name, so a call repeated every frame does not flood the log.
        if (warn && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
            warned_.push_back(name);
            Debug::LogWarning("Animator on " + gameObject().name + ": parameter '" + name + "' does not exist");
        }
        return nullptr;
    }
    (void)type;
    auto it = params_.find(name);
    if (it == params_.end()) it = params_.emplace(name, p->defaultValue).first;
    return &it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (float* p = Param(name, AnimatorParameterType::Bool, true)) *p = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    float* p = Param(name, AnimatorParameterType::Bool, true);
    return p && *p != 0.0f;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (float* p = Param(name, AnimatorParameterType::Float, true)) *p = value;
}
float Animator::GetFloat(const std::string& name) const {
    float* p = Param(name, AnimatorParameterType::Float, true);
    return p ? *p : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    // Whole numbers up to 16777216 pass through a float unchanged.
    if (float* p = Param(name, AnimatorParameterType::Int, true)) *p = float(value);
}
int Animator::GetInteger(const std::string& name) const {
    float* p = Param(name, AnimatorParameterType::Int, true);
    return p ? int(*p) : 0;
}
// Stays set until a transition that tests it is taken or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& name) {
    if (float* p = Param(name, AnimatorParameterType::Trigger, true)) *p = 1.0f;
}
void Animator::ResetTrigger(const std::string& name) {
    if (float* p = Param(name, AnimatorParameterType::Trigger, true)) *p = 0.0f;
}

bool Animator::HasState(const std::string& state) const { return controller && controller->FindState(state); }

// The static empty string keeps the returned reference valid when no state is playing.
const std::string& Animator::currentStateName() const {
    static const std::string none;
    return cur_.state ? cur_.state->name : none;
}

// Not wrapped for loops: 2.5 seconds into a 1 second clip gives 2.5, so an exit time of 2 waits
// for two rounds. A state without a usable clip jumps from 0 to 1 once its time has moved, which
// lets exit times up to 1 pass.
float Animator::normalizedTime() const {
    if (!cur_.state) return 0;
    const AnimationClip* c = cur_.state->clip.get();
    if (!c || c->length <= 0) return cur_.time > 0 ? 1.0f : 0.0f;
    return cur_.time / c->length;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    lookWeight_ = Mathf::Clamp01(weight);
    lookHead_ = Mathf::Clamp01(headWeight);
    lookClamp_ = Mathf::Clamp01(clampWeight);
    (void)bodyWeight;
    (void)eyesWeight;
}

// Falls back to the first state both when no default is named and when the named one does not
// exist.
void Animator::EnterDefault() {
    if (!controller || controller->states.empty()) return;
    const AnimatorState* s = controller->defaultState.empty() ? &controller->states.front() : controller->FindState(controller->defaultState);
    cur_ = {s ? s : &controller->states.front(), 0};
    prev_ = {};
}

// Starts at once, and starts over if the state is already playing. A normalizedTime of 0.5 in a 2
// second clip begins at 1 second. An unknown name leaves the running state untouched.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    (void)layer;
    const AnimatorState* s = controller ? controller->FindState(state) : nullptr;
    if (!s) {
        Debug::LogWarning("Animator on " + gameObject().name + ": no state \"" + state + "\"");
        return;
    }
    // Must come before cur_ is set, because attaching a new controller clears it.
    Attach();
    float len = s->clip ? s->clip->length : 0;
    cur_ = {s, normalizedTime * len};
    prev_ = {};
    fade_ = fadeElapsed_ = 0;
}

void Animator::CrossFade(const std::string& state, float seconds) {
    const AnimatorState* s = controller ? controller->FindState(state) : nullptr;
    if (!s) {
        Debug::LogWarning("Animator on " + gameObject().name + ": no state \"" + state + "\"");
        return;
    }
    Attach();
    // With no time to fade over, or nothing to fade from, the switch is immediate.
    if (seconds <= 0 || !cur_.state) {
        Play(state);
        return;
    }
    // Where every animated property is now: what the fade starts from where the old state is silent.
    snapshot_.clear();
    // Reads the live objects, not the clips. A property in several of these clips is captured more
    // than once, with the same value, and the search in Evaluate takes the first.
    auto capture = [&](const AnimatorState* st) {
        if (!st || !st->clip) return;
        for (auto& t : st->clip->tracks)
            if (Binding* b = Bind(t)) snapshot_.push_back(Read(*b, t.property));
    };
    capture(cur_.state);
    capture(prev_.state);
    capture(s);
    // At most two states are mixed: one that was already fading out is dropped here.
    prev_ = cur_;
    cur_ = {s, 0};
    fade_ = seconds;
    fadeElapsed_ = 0;
}

// A parameter missing from the map counts as 0, so IfNot holds for it. Equals compares floats
// exactly, which suits integers and booleans.
bool Animator::Holds(const AnimatorCondition& c) const {
    auto it = params_.find(c.parameter);
    float v = it == params_.end() ? 0.0f : it->second;
    switch (c.mode) {
        case AnimatorCondition::Mode::If: return v != 0.0f;
        case AnimatorCondition::Mode::IfNot: return v == 0.0f;
        case AnimatorCondition::Mode::Greater: return v > c.threshold;
        case AnimatorCondition::Mode::Less: return v < c.threshold;
        case AnimatorCondition::Mode::Equals: return v == c.threshold;
        case AnimatorCondition::Mode::NotEqual: return v != c.threshold;
    }
    return false;
}

void Animator::CheckTransitions() {
    // Nothing is taken during a fade. A trigger set meanwhile stays set and can act once the fade
    // is over.
    if (!cur_.state || prev_.state) return;
    // The first transition that fits wins, so the order in the controller is the priority.
    for (const AnimatorTransition& t : controller->transitions) {
        bool any = t.from.empty();
        if (!any && t.from != cur_.state->name) continue;
        // Without this, a transition from any state would keep restarting its own target while its
        // conditions hold.
        if (any && t.to == cur_.state->name) continue;
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        bool ok = true;
        // A transition without conditions passes, on its exit time alone if it has one.
        for (auto& c : t.conditions) ok = ok && Holds(c);
        if (!ok) continue;
        // Only the triggers of the transition taken are used up; those tested by a rejected one
        // remain set.
        for (auto& c : t.conditions)
            if (const AnimatorParameter* p = controller->FindParameter(c.parameter); p && p->type == AnimatorParameterType::Trigger)
                params_[c.parameter] = 0;
        CrossFade(t.to, t.duration);
        return;
    }
}

// The factors multiply: speed 2, state speed 0.5 and a parameter of 3 give 3. A missing parameter
// counts as 1 here, so the state still plays.
float Animator::StateSpeed(const AnimatorState& s) const {
    float k = speed * s.speed;
    if (!s.speedParameter.empty()) {
        auto it = params_.find(s.speedParameter);
        k *= it == params_.end() ? 1.0f : it->second;
    }
    return k;
}

Animator::Binding* Animator::Bind(const AnimationTrack& t) {
    // Keyed by the track's address, so the clip must keep its tracks in place. Sampled values hold
    // pointers to these entries while later calls add more, so the map must not move its elements.
    Binding& b = bindings_[&t];
    // A blend-shape entry is judged by its skin, since its transform may have been found while the
    // shape was not.
    bool alive = t.property == TrackProperty::BlendShape ? bool(b.skin) : bool(b.transform);
    if (alive) return &b;
    // One search per track until Rebind. This avoids a search and a warning every frame, and also
    // means that a target lost later is not looked for again.
    if (b.tried) return nullptr;
    b.tried = true;
    SceneObject* o = t.path.empty() || t.path == "." ? &gameObject() : gameObject().Find(t.path);
    if (!o) {
        Debug::LogWarning("Animator on " + gameObject().name + ": no object at \"" + t.path + "\" to animate");
        return nullptr;
    }
    b.transform = &o->transform();
    b.object = o;
    if (t.property == TrackProperty::BlendShape) {
        auto* skin = o->GetComponent<SkinnedMeshRenderer>();
        int shape = t.blendShape;
        if (skin && shape < 0 && skin->sharedMesh) shape = skin->sharedMesh->GetBlendShapeIndex(t.blendShapeName);
        if (!skin || shape < 0) {
            Debug::LogWarning("Animator on " + gameObject().name + ": \"" + t.path + "\" has no blend shape " +
                              (t.blendShapeName.empty() ? std::to_string(t.blendShape) : t.blendShapeName));
            return nullptr;
        }
        b.skin = skin;
        b.shape = shape;
    }
    return &b;
}

// Uses the targets unchecked, so it may be called only right after Bind returned this binding.
Animator::Value Animator::Read(Binding& b, TrackProperty p) {
    Value v{&b, p, {}, Quaternion::identity()};
    switch (p) {
        case TrackProperty::LocalPosition: v.v = Vector4(b.transform->localPosition(), 0); break;
        case TrackProperty::LocalRotation: v.q = b.transform->localRotation(); break;
        case TrackProperty::LocalScale: v.v = Vector4(b.transform->localScale(), 0); break;
        case TrackProperty::BlendShape: v.v.x = b.skin->GetBlendShapeWeight(b.shape); break;
        case TrackProperty::Active: v.v.x = b.object->activeSelf() ? 1.0f : 0.0f; break;
    }
    return v;
}

// Checks the targets again, because snapshot values live as long as the fade and an object may go
// in that time.
void Animator::Write(const Value& v) {
    Binding& b = *v.binding;
    switch (v.property) {
        case TrackProperty::LocalPosition:
            if (b.transform) b.transform->SetLocalPosition(v.v.xyz());
            break;
        case TrackProperty::LocalRotation:
            if (b.transform) b.transform->SetLocalRotation(v.q);
            break;
        case TrackProperty::LocalScale:
            if (b.transform) b.transform->SetLocalScale(v.v.xyz());
            break;
        case TrackProperty::BlendShape:
            if (b.skin) b.skin->SetBlendShapeWeight(b.shape, v.v.x);
            break;
        case TrackProperty::Active:
            if (b.object) b.object->SetActive(v.v.x > 0.5f);
            break;
    }
}

void Animator::Sample(const Playing& p, std::vector<Value>& out) {
    out.clear();
    if (!p.state || !p.state->clip) return;
    const AnimationClip& clip = *p.state->clip;
    float t = clip.ClipTime(p.time);
    for (auto& track : clip.tracks) {
        Binding* b = Bind(track);
        // A track without a target is left out; the rest of the clip still plays.
        if (!b) continue;
        Value v{b, track.property, {}, Quaternion::identity()};
        if (track.property == TrackProperty::LocalRotation) v.q = track.SampleRotation(t);
        else v.v = track.Sample(t);
        out.push_back(v);
    }
}

void Animator::Evaluate(float dt) {
    if (!controller) return;
    Attach();
    if (!cur_.state) EnterDefault();
    if (!cur_.state) return;
    // Puts back the rotation from before the last look-at. Otherwise a head that no track drives
    // would add each turn to the one before, and a fade starting below would capture the turned
    // head.
    if (headMoved_ && head_) head_->SetLocalRotation(headRest_);
    headMoved_ = false;

    // Runs before the clocks advance, so a state entered now already receives this frame's time,
    // while an exit time reached now is noticed next frame.
    CheckTransitions();
    cur_.time += dt * StateSpeed(*cur_.state);
    if (prev_.state) {
        prev_.time += dt * StateSpeed(*prev_.state);
        // Counts plain frame time, so state speeds do not change how long the fade lasts.
        fadeElapsed_ += dt;
    }

    Sample(cur_, to_);
    if (!prev_.state) {
        for (auto& v : to_) Write(v);
    } else {
        // Frame times add up to the fade's length only roughly.
        float w = fade_ > 0 ? Mathf::Clamp01(fadeElapsed_ / fade_ + 1e-4f) : 1.0f;
        Sample(prev_, from_);
        // Compares targets, not binding pointers: two clips animating the same property have
        // separate bindings for it.
        auto find = [](std::vector<Value>& list, const Value& like) -> Value* {
            for (auto& v : list)
                if (v.binding->transform == like.binding->transform && v.property == like.property &&
                    v.binding->shape == like.binding->shape)
                    return &v;
            return nullptr;
        };
        auto blend = [&](const Value& a, const Value& b) {
            Value r = b;
            // At w = 0.25, a value going from 0 to 4 is written as 1. Active cannot be mixed and
            // takes the target value from the first frame of the fade.
            if (b.property == TrackProperty::LocalRotation) r.q = Quaternion::Slerp(a.q, b.q, w);
            else if (b.property == TrackProperty::Active) r.v = b.v;
            else r.v = Vector4::LerpUnclamped(a.v, b.v, w);
            return r;
        };
        for (auto& to : to_) {
            Value* from = find(from_, to);
            // A property the old state does not animate starts from where it was when the fade
            // began.
            if (!from) from = find(snapshot_, to);
            Write(from ? blend(*from, to) : to);
        }
        // Properties only the old state animates fade back to their value at the start of the
        // fade, and stay there afterwards.
        for (auto& from : from_) {
            if (find(to_, from)) continue;
            Value* rest = find(snapshot_, from);
            Write(rest ? blend(from, *rest) : from);
        }
        // The full new pose has just been written; clearing prev_ allows transitions again from
        // the next frame.
        if (w >= 1) {
            prev_ = {};
            snapshot_.clear();
        }
    }

    if (!ikPass) return;
    // The weight lasts one frame: an IK callback has to set it each time, or the head is left
    // alone.
    lookWeight_ = 0;
    std::vector<Ref<Behaviour>> others;
    // Collected before any call, since a callback may add or remove components and upset a loop
    // over the live list.
    for (auto& c : gameObject().components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b != this) others.push_back(b);
    for (auto& r : others)
        if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) b->OnAnimatorIK(0);
    ApplyLookAt();
}

void Animator::ApplyLookAt() {
    float w = lookWeight_ * lookHead_;
    if (w <= 0 || headBone.empty()) return;
    if (!head_) {
        SceneObject* h = gameObject().Find(headBone);
        if (!h) {
            // The marker shares the list of warned parameter names, so this too is logged once.
            if (std::find(warned_.begin(), warned_.end(), "@head") == warned_.end()) {
                warned_.push_back("@head");
                Debug::LogWarning("Animator on " + gameObject().name + ": no head bone at \"" + headBone + "\"");
            }
            return;
        }
        head_ = &h->transform();
    }
    Transform& head = *head_;
    Vector3 to = lookAt_ - head.position();
    // A target at the head itself, within 0.0001 units, gives no direction to turn to.
    if (to.sqrMagnitude() < 1e-8f) return;
    Quaternion q0 = head.rotation();
    Vector3 fwd = q0 * Vector3::forward;
    // clampWeight 0 lets the head turn all the way round, 1 not at all.
    float maxAngle = 180.0f * (1.0f - lookClamp_);
    // With clampWeight 0.5 the limit is 90 degrees: a target 120 degrees away turns the head by
    // 90, and a weight of 0.5 then leaves it at 45.
    Vector3 dir = Vector3::RotateTowards(fwd, to.normalized(), maxAngle * Mathf::Deg2Rad, 0.0f);
    // The turn is a world-space rotation applied on top of q0, so the tilt of the animated pose
    // carries over.
    Quaternion q1 = Quaternion::FromToRotation(fwd, dir) * q0;
    // Has to be saved before SetRotation below overwrites it; the next Evaluate restores it.
    headRest_ = head.localRotation();
    headMoved_ = true;
    head.SetRotation(Quaternion::Slerp(q0, q1, w));
}
