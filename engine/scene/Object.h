#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct ObjectHandle {
    Object* ptr = nullptr;
};

// Base of scene objects and components: an identity that weak references can follow.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    // Marked by Destroy; the object still exists until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class World;
    std::shared_ptr<ObjectHandle> handle_;
    uint64_t id_;
    bool destroyRequested_ = false;
};

// A weak reference: reads as empty once its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) h_ = static_cast<const Object*>(p)->handle();
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : h_(o.rawHandle()) {}

    T* get() const { return h_ && h_->ptr ? static_cast<T*>(h_->ptr) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void reset() { h_.reset(); }
    const std::shared_ptr<ObjectHandle>& rawHandle() const { return h_; }
    // Points this reference at an object known to be a T (used by the content loader).
    void setRaw(Object* o) { h_ = o ? o->handle() : nullptr; }

    template <class U>
    bool operator==(const Ref<U>& o) const { return static_cast<const void*>(get()) == static_cast<const void*>(o.get()); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    std::shared_ptr<ObjectHandle> h_;
};
