#pragma once
// Timed tasks: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Task Cup::Pour() { co_await WaitForSeconds(0.3f); ... }
//   TaskHandle h = StartTask(Pour());
//
// A task runs synchronously up to its first co_await when started. Waits count game time
// (WaitForSeconds) or real time (WaitForSecondsRealtime); awaiting another Task starts it at
// once and resumes the caller the moment it finishes.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

class TaskScheduler;

enum class TaskWait : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedUpdate, Until, While, Child };

struct TaskPromise;

class Task {
public:
    using promise_type = TaskPromise;
    using Handle = std::coroutine_handle<TaskPromise>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool valid() const { return bool(h_); }
    Handle release() { auto h = h_; h_ = {}; return h; }

    // Awaiting a task runs it as a child of the awaiting task.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(std::coroutine_handle<TaskPromise> parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

struct TaskPromise {
    TaskWait wait = TaskWait::None;
    double until = 0;
    uint64_t frame = 0;  // the frame in which the wait began; a wait never ends in that frame
    std::function<bool()> predicate;
    std::coroutine_handle<TaskPromise> parent;  // the task waiting for this one
    std::coroutine_handle<TaskPromise> child;   // the task this one waits for
    TaskScheduler* scheduler = nullptr;
    const void* owner = nullptr;
    uint64_t id = 0;
    bool root = false;
    bool running = false;
    bool stopRequested = false;

    Task get_return_object() { return Task(Task::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Task::Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~TaskPromise();
};

// Awaitables. Each records its wait on the awaiting task's promise.
struct WaitAwaiter {
    TaskWait kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {TaskWait::NextFrame, 0, {}}; }
inline WaitAwaiter WaitForSeconds(float seconds) { return {TaskWait::Seconds, seconds, {}}; }
inline WaitAwaiter WaitForSecondsRealtime(float seconds) { return {TaskWait::Realtime, seconds, {}}; }
inline WaitAwaiter WaitForEndOfFrame() { return {TaskWait::EndOfFrame, 0, {}}; }
inline WaitAwaiter WaitForFixedUpdate() { return {TaskWait::FixedUpdate, 0, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> p) { return {TaskWait::Until, 0, std::move(p)}; }
inline WaitAwaiter WaitWhile(std::function<bool()> p) { return {TaskWait::While, 0, std::move(p)}; }

// Identifies a started task; empty when the start did not leave a task running.
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

// Holds every running task and resumes those whose wait is over. The frame loop calls the
// Resume* passes at their places in the frame.
class TaskScheduler {
public:
    static TaskScheduler& Get();

    TaskHandle Start(Task task, const void* owner);
    void Stop(TaskHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(TaskHandle handle) const;
    size_t Count() const;
    size_t CountFor(const void* owner) const;

    void ResumeFrame();       // next frame, seconds, real time, until/while
    void ResumeEndOfFrame();
    void ResumeFixedUpdate();
    void Clear();  // destroys every task (tests, shutdown)

    // Used by the promise and the awaiters.
    void Register(TaskPromise* p);
    void Unregister(TaskPromise* p);

private:
    void ResumeWhere(bool (*due)(const TaskPromise&));
    void Run(Task::Handle h);
    void DestroyRoot(TaskPromise* p);
    void Compact();

    std::vector<TaskPromise*> tasks_;
    std::vector<Task::Handle> roots_;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;
};
