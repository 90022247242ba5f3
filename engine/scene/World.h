#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

// A platform service that takes part in the frame (input, physics, animation, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}           // input and device events
    virtual void FixedStep(float dt) {}     // after FixedUpdate: simulate, then report contacts
    virtual void AnimationStep() {}         // animators and their IK callbacks, before LateUpdate
    virtual void Render() {}                // draws the frame
    virtual void EndFrame() {}              // after destruction at the end of the frame
    virtual void OnSceneChanged() {}        // a new active scene took over
    virtual void OnReset() {}               // the world is torn down: drop all work on its scenes
};

// The one running game: its scenes, its behaviours and the frame loop.
class World {
public:
    static World& Get();

    // One frame of `realDt` seconds (the time the last frame really took).
    void Step(double realDt);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    Scene& templateScene() { return *templates_; }
    // Replaces the active scene at the end of the current frame.
    void ReplaceActiveScene(std::unique_ptr<Scene> scene);
    // Replaces the active scene now (loaders at start-up and tests).
    void ReplaceActiveSceneNow(std::unique_ptr<Scene> scene);
    bool sceneSwapPending() const { return pendingScene_ != nullptr; }

    // Creates an empty object as a root of the active scene or under `parent`.
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Deep copy of `original` (a live object or a template). References inside the copied tree
    // are pointed at the copy.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
    // Copies a detached tree's components into `dst` (used by Instantiate and the loader).
    static void CopyTree(const SceneObject& src, SceneObject& dst, CopyContext& ctx, bool clone);

    void Destroy(Object* obj, float delay = 0);
    void DestroyImmediate(Object* obj);
    void DontDestroyOnLoad(SceneObject* obj);

    // Named delayed calls.
    void Invoke(Component* target, const std::string& method, float delay, float repeatRate = -1);
    void CancelInvoke(const Component* target, const std::string* method);
    bool IsInvoking(const Component* target, const std::string* method) const;

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachRoot([&](const SceneObject& r) {
            if (!found) found = r.GetComponentInChildren<T>(includeInactive);
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachRoot([&](const SceneObject& r) {
            auto v = r.GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), v.begin(), v.end());
            return true;
        });
        return out;
    }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Hands out the physics step to the frame: set by the loop's owner (tests leave the default).
    float fixedDeltaTime = 0.02f;

    // Called by scene objects and behaviours when their state changes.
    void OnActivated(SceneObject& obj);
    void OnDeactivated(SceneObject& obj);
    void OnBehaviourEnabled(Behaviour& b, bool enabled);
    void OnComponentAttached(Component& c);

    size_t behaviourCount() const { return liveCount_; }
    // Clears everything: scenes, tasks, delayed calls, the clock (tests, shutdown).
    void Reset();

private:
    World();
    template <class F> void ForEachRoot(F&& f) const {
        for (auto& r : active_->roots())
            if (!f(*r)) return;
        for (auto& r : persistent_->roots())
            if (!f(*r)) return;
    }
    void RunStarts();
    void ProcessDestroys(bool all);
    void DestroyNow(Object* obj);
    void TearDown(SceneObject& obj);
    void TearDownRoots(Scene& scene);
    void TearDownComponent(Component& c);
    void ProcessInvokes();
    void Compact();
    void SwapScene();
    void EnterBehaviour(Behaviour& b);
    void LeaveBehaviour(Behaviour& b);

    std::unique_ptr<Scene> active_, persistent_, templates_, pendingScene_;
    std::vector<Behaviour*> behaviours_;  // awake behaviours of live scenes; null slots compacted
    std::vector<Ref<Behaviour>> toStart_;
    size_t liveCount_ = 0;
    bool needsCompact_ = false;
    bool stepping_ = false;
    std::vector<std::unique_ptr<Scene>> retired_;  // swapped out during this frame

    struct PendingDestroy {
        std::shared_ptr<ObjectHandle> target;
        double due;
    };
    std::vector<PendingDestroy> destroys_;

    struct PendingInvoke {
        std::shared_ptr<ObjectHandle> target;
        std::string method;
        double due;
        float repeat;
        bool cancelled = false;
    };
    std::vector<PendingInvoke> invokes_;

    std::vector<EngineSystem*> systems_;
    double accumulator_ = 0;
};

// Shorthands game code reads naturally.
inline void Destroy(Object* obj, float delay = 0) { World::Get().Destroy(obj, delay); }
inline void DontDestroyOnLoad(SceneObject* obj) { World::Get().DontDestroyOnLoad(obj); }
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    return World::Get().FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Get().FindObjectsOfType<T>(includeInactive);
}
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);

namespace world_detail {
void LogMissingOriginal();
// The copy's component that sits where `original` sits among the components of its type.
template <class T> T* MatchingComponent(const T* original, SceneObject* copy) {
    if (!copy) return nullptr;
    auto mine = original->gameObject().template GetComponents<T>();
    auto theirs = copy->GetComponents<T>();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
        if (mine[i] == original) return theirs[i];
    return nullptr;
}
}  // namespace world_detail

// Instantiate a component's object and return the copy's matching component.
template <class T> T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
                                  Transform* parent = nullptr) {
    if constexpr (std::is_base_of_v<SceneObject, T>) {
        return static_cast<T*>(Instantiate(static_cast<const SceneObject*>(original), position, rotation, parent));
    } else {
        if (!original) {
            world_detail::LogMissingOriginal();
            return nullptr;
        }
        SceneObject* copy = World::Get().Instantiate(original->gameObject(), position, rotation, parent);
        return world_detail::MatchingComponent(original, copy);
    }
}
template <class T> T* Instantiate(const T* original, Transform* parent = nullptr) {
    if constexpr (std::is_base_of_v<SceneObject, T>) {
        return static_cast<T*>(Instantiate(static_cast<const SceneObject*>(original), parent));
    } else {
        if (!original) {
            world_detail::LogMissingOriginal();
            return nullptr;
        }
        return world_detail::MatchingComponent(original, World::Get().Instantiate(original->gameObject(), parent));
    }
}
// The same from a reference, as content-bound prefab fields hold them.
template <class T> T* Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation,
                                  Transform* parent = nullptr) {
    return Instantiate(static_cast<const T*>(original.get()), position, rotation, parent);
}
template <class T> T* Instantiate(const Ref<T>& original, Transform* parent = nullptr) {
    return Instantiate(static_cast<const T*>(original.get()), parent);
}
