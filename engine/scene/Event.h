#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/TypeInfo.h"

// A call bound in content: a method of a component on a target object, with an optional
// argument. The call is skipped when its target no longer exists.
struct PersistentCall {
    Ref<Object> target;
    std::string component;  // type name; empty or "GameObject" for the scene object itself
    std::string method;
    MethodArg arg;
    bool hasArg = false;

    // Calls it; `dynamicArg` is the event's own argument for calls bound without one.
    void Call(const MethodArg* dynamicArg) const;
};

namespace event_detail {
template <class A> MethodArg ToArg(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return a;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return int(a);
    else if constexpr (std::is_floating_point_v<D>) return float(a);
    else if constexpr (std::is_convertible_v<D, std::string>) return std::string(a);
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>)
        return static_cast<Object*>(const_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(a));
    else return std::monostate{};
}
}  // namespace event_detail

// An event with designer-bound calls (run first, in list order) and listeners added by code.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        listeners_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    void RemoveListener(int id) { std::erase_if(listeners_, [id](auto& p) { return p.first == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        MethodArg dyn;
        const MethodArg* dynPtr = nullptr;
        if constexpr (sizeof...(Args) == 1) {
            ((dyn = event_detail::ToArg(args)), ...);
            dynPtr = &dyn;
        }
        auto calls = persistent;  // a call may rebind this event
        for (auto& c : calls) c.Call(dynPtr);
        auto ls = listeners_;
        for (auto& [id, fn] : ls) fn(args...);
    }

    std::vector<PersistentCall> persistent;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

using UnityEvent = Event<>;
