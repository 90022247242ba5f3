/*
 * Runs coroutines as trees. Start takes ownership of a task as a root in roots_; a task it awaits
 * runs inline as a child with the same owner and id. A timed wait is written to the promise, and
 * the Resume passes scan tasks_ for waits that are due and continue them through Run. A finished
 * child hands control straight to its waiting parent. A root's frame is destroyed once it has
 * ended or been stopped, and Run and the stop calls put that off while it is executing.
 */
#include "engine/core/Task.h"

#include <algorithm>
#include <exception>

#include "engine/core/Time.h"

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Emptying the source leaves one owner, so the frame is destroyed once.
        o.h_ = {};
    }
    return *this;
}

Task::~Task() {
    if (h_) h_.destroy();
}

bool Task::await_suspend(std::coroutine_handle<TaskPromise> parent) {
    auto& pp = parent.promise();
    auto& cp = h_.promise();
    cp.scheduler = pp.scheduler;
    cp.owner = pp.owner;
    cp.id = pp.id;
    cp.root = false;
    cp.parent = parent;
    if (cp.scheduler) cp.scheduler->Register(&cp);
    // The parent is linked to its child only once the child waits: a child that ends during
    // this first run must not resume the parent from inside this call.
    h_.resume();
    // A child that ended at once found no link to itself in the parent, so its final awaiter
    // returned control here.
    if (h_.done()) return false;  // the caller goes on without suspending
    pp.wait = TaskWait::Child;
    pp.child = h_;
    return true;
}

std::coroutine_handle<> TaskPromise::FinalAwaiter::await_suspend(Task::Handle h) noexcept {
    auto& p = h.promise();
    // The link exists only if the parent really suspended on this child; otherwise the no-op
    // handle returns to whoever called resume.
    if (p.parent && p.parent.promise().child == h) {
        auto parent = p.parent;
        parent.promise().wait = TaskWait::None;
        parent.promise().child = {};
        return parent;
    }
    return std::noop_coroutine();
}

// An exception escaping a task body ends the program; it does not reach the awaiting task.
void TaskPromise::unhandled_exception() { std::terminate(); }

TaskPromise::~TaskPromise() {
    // The promise dies with its frame, so its pointer must leave tasks_ now. A task that was never
    // started has no scheduler.
    if (scheduler) scheduler->Unregister(this);
}

void WaitAwaiter::await_suspend(Task::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.frame = Time::frameCount();
    p.predicate = std::move(predicate);
    if (kind == TaskWait::Seconds) p.until = Time::time() + amount;
    if (kind == TaskWait::Realtime) p.until = Time::realtimeSinceStartup() + amount;
    // Here until holds the starting fixed time, not a deadline: the wait ends once the fixed clock
    // has moved past it.
    if (kind == TaskWait::FixedUpdate) p.until = Time::fixedTime();
}

TaskScheduler& TaskScheduler::Get() {
    static TaskScheduler s;
    return s;
}

void TaskScheduler::Register(TaskPromise* p) { tasks_.push_back(p); }

void TaskScheduler::Unregister(TaskPromise* p) {
    auto it = std::find(tasks_.begin(), tasks_.end(), p);
    // The slot is nulled, not erased, so that indices stay valid for a pass that may be walking
    // the list.
    if (it != tasks_.end()) *it = nullptr;
}

TaskHandle TaskScheduler::Start(Task task, const void* owner) {
    if (!task.valid()) return {};
    Task::Handle h = task.release();
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = owner;
    p.id = nextId_++;
    p.root = true;
    Register(&p);
    roots_.push_back(h);
    // The id is copied out first because Run may destroy the frame, and p with it.
    TaskHandle handle{p.id};
    Run(h);
    // A task that ended (or stopped) on its first run has nothing left to stop.
    return IsRunning(handle) ? handle : TaskHandle{};
}

void TaskScheduler::Run(Task::Handle h) {
    // Find the root first: resuming may finish and free the inner frames.
    Task::Handle root = h;
    while (!root.promise().root && root.promise().parent) root = root.promise().parent;
    auto& rp = root.promise();
    bool wasRunning = rp.running;
    rp.running = true;
    ++passDepth_;
    h.resume();
    --passDepth_;
    rp.running = wasRunning;
    // Only the outermost Run of a root may destroy it, since an outer one is still executing
    // inside that frame.
    if (!wasRunning && (root.done() || rp.stopRequested)) DestroyRoot(&rp);
}

void TaskScheduler::DestroyRoot(TaskPromise* p) {
    auto h = Task::Handle::from_promise(*p);
    auto it = std::find(roots_.begin(), roots_.end(), h);
    if (it == roots_.end()) return;
    // The entry goes before the frame, whose destruction also frees the child tasks it holds and
    // can run code that calls back into the scheduler.
    roots_.erase(it);
    h.destroy();
}

void TaskScheduler::Stop(TaskHandle handle) {
    if (!handle) return;
    for (auto h : roots_) {
        auto& p = h.promise();
        if (p.id != handle.id) continue;
        if (p.running) p.stopRequested = true;  // it stops at its next wait
        else DestroyRoot(&p);
        // Returning at once matters: DestroyRoot has changed the vector this loop iterates.
        return;
    }
}

void TaskScheduler::StopAll(const void* owner) {
    // Handles are gathered first because DestroyRoot erases from roots_.
    std::vector<Task::Handle> mine;
    for (auto h : roots_)
        if (h.promise().owner == owner) mine.push_back(h);
    for (auto h : mine) {
        auto& p = h.promise();
        if (p.running) p.stopRequested = true;
        else DestroyRoot(&p);
    }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    for (auto h : roots_)
        if (h.promise().id == handle.id && !h.promise().stopRequested) return true;
    return false;
}

// Counts roots, not children, and includes those with a stop pending, which CountFor leaves out.
size_t TaskScheduler::Count() const { return roots_.size(); }

size_t TaskScheduler::CountFor(const void* owner) const {
    size_t n = 0;
    for (auto h : roots_)
        if (h.promise().owner == owner && !h.promise().stopRequested) ++n;
    return n;
}

void TaskScheduler::ResumeWhere(bool (*due)(const TaskPromise&)) {
    // Tasks started during this pass are not resumed by it; they have already run once.
    size_t n = tasks_.size();
    // Indexing survives a reallocation when a resumed task starts another, and the second bound
    // covers a Clear during the pass.
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        TaskPromise* p = tasks_[i];
        if (!p || p->wait == TaskWait::None || p->wait == TaskWait::Child) continue;
        if (!due(*p)) continue;
        // The old wait is cleared before resuming, because the task may record its next one during
        // Run.
        p->wait = TaskWait::None;
        p->predicate = nullptr;
        Run(Task::Handle::from_promise(*p));
    }
    // Inside a running task an outer pass may still be using indices, so removal waits until no
    // Run is active.
    if (passDepth_ == 0) Compact();
}

void TaskScheduler::Compact() {
    std::erase(tasks_, nullptr);
}

void TaskScheduler::ResumeFrame() {
    ResumeWhere([](const TaskPromise& p) {
        // A zero-second wait begun in frame 7 thus ends in frame 8 at the earliest, and predicates
        // are not called in the frame they were set.
        bool later = Time::frameCount() > p.frame;
        switch (p.wait) {
            case TaskWait::NextFrame: return later;
            case TaskWait::Seconds: return later && Time::time() + Time::kDueSlack >= p.until;
            case TaskWait::Realtime: return later && Time::realtimeSinceStartup() + Time::kDueSlack >= p.until;
            case TaskWait::Until: return later && (!p.predicate || p.predicate());
            case TaskWait::While: return later && (!p.predicate || !p.predicate());
            default: return false;
        }
    });
}

void TaskScheduler::ResumeEndOfFrame() {
    // There is no frame check, so a wait begun earlier in the same frame ends in this pass.
    ResumeWhere([](const TaskPromise& p) { return p.wait == TaskWait::EndOfFrame; });
}

void TaskScheduler::ResumeFixedUpdate() {
    ResumeWhere([](const TaskPromise& p) { return p.wait == TaskWait::FixedUpdate && Time::fixedTime() > p.until; });
}

void TaskScheduler::Clear() {
    // A copy is walked because DestroyRoot erases from roots_.
    auto roots = roots_;
    for (auto h : roots) DestroyRoot(&h.promise());
    tasks_.clear();
}
