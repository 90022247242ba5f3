/*
 * Holds a behaviour's enabled switch and passes its tasks and named delayed calls on to the shared
 * TaskScheduler and World, which receive the behaviour as the owner of each.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

void Behaviour::SetEnabled(bool enabled) {
    // Setting the value it already has ends here, so neither the change counters nor the world see
    // it.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    gameObject().NoteChange();
    // The flag is written before this, so code reached from here already reads the new value.
    World::Get().OnBehaviourEnabled(*this, enabled);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

TaskHandle Behaviour::StartTask(Task task) {
    // A task cannot run on an object that is not active, as a player would expect of a
    // deactivated object; it is dropped.
    if (!gameObject().activeInHierarchy()) {
        Debug::LogWarning("Task not started: " + gameObject().name + " is inactive");
        return {};
    }
    return TaskScheduler::Get().Start(std::move(task), this);
}

void Behaviour::StopTask(TaskHandle& handle) {
    TaskScheduler::Get().Stop(handle);
    // The caller's own handle is emptied too, since it came by reference.
    handle = {};
}

void Behaviour::StopAllTasks() { TaskScheduler::Get().StopAll(this); }

void Behaviour::Invoke(const std::string& method, float seconds) { World::Get().Invoke(this, method, seconds); }

void Behaviour::InvokeRepeating(const std::string& method, float seconds, float repeatRate) {
    World::Get().Invoke(this, method, seconds, repeatRate);
}

// A null name stands for every call of this behaviour; the overload below passes the address of
// one name instead.
void Behaviour::CancelInvoke() { World::Get().CancelInvoke(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& method) { World::Get().CancelInvoke(this, &method); }
bool Behaviour::IsInvoking() const { return World::Get().IsInvoking(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const { return World::Get().IsInvoking(this, &method); }
