#pragma once
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"

class Collider;
struct Collision;

// A component with an enabled switch and the frame hooks. Default hooks do nothing.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnAnimatorIK(int layerIndex) {}

    // Timed tasks owned by this behaviour.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle& handle);
    void StopAllTasks();

    // Named delayed calls: the method registered under that name on this component's type.
    void Invoke(const std::string& method, float seconds);
    void InvokeRepeating(const std::string& method, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

private:
    friend class World;
    friend class SceneBuilder;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    int slot_ = -1;              // index in the world's behaviour list
};
