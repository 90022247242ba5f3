/*
 * Times named spans of a frame with GL timer queries and the wall clock, using a ring of four
 * frame slots. Mark closes the running span and opens the next; EndFrame seals the slot, steps to
 * the oldest one and empties it through Collect, which puts its queries on the spare list that
 * NewQuery draws from. The GL context must be current, in the destructor too when queries are left
 * to delete.
 */
#include "engine/render/gl/GpuPassTimer.h"

#include <algorithm>

GpuPassTimer::~GpuPassTimer() { Free(); }

void GpuPassTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    if (!on) Free();
    enabled_ = on;
}

GLuint GpuPassTimer::NewQuery() {
    if (!spare_.empty()) {
        GLuint q = spare_.back();
        spare_.pop_back();
        return q;
    }
    GLuint q = 0;
    glGenQueries(1, &q);
    return q;
}

void GpuPassTimer::CloseSpan() {
    if (!open_) return;
    glEndQuery(GL_TIME_ELAPSED);
    glFinish();
    frames_[current_].spans.back().wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - spanStart_).count();
    open_ = false;
}

void GpuPassTimer::Mark(const std::string& name) {
    if (!enabled_) return;
    if (open_) CloseSpan();
    else glFinish();  // the first span starts with nothing before it still running
    FrameQueries& f = frames_[current_];
    f.spans.push_back({NewQuery(), name, 0});
    glBeginQuery(GL_TIME_ELAPSED, f.spans.back().query);
    spanStart_ = std::chrono::steady_clock::now();
    open_ = true;
}

void GpuPassTimer::EndFrame() {
    if (!enabled_) return;
    CloseSpan();
    frames_[current_].pending = !frames_[current_].spans.empty();
    current_ = (current_ + 1) % kFrames;
    // The slot about to be reused holds the oldest frame: take its results (waiting only if they
    // are still not in after kFrames - 1 frames), then any newer ones already in.
    Collect(frames_[current_]);
    // Goes from the next oldest slot to newer ones and stops at the first unfinished, so last_
    // ends up with the newest finished frame.
    for (size_t k = 1; k < kFrames; ++k) {
        FrameQueries& f = frames_[(current_ + k) % kFrames];
        if (!f.pending) continue;
        GLint ready = 0;
        // Asking about the last span is enough: timer queries finish in the order they were
        // issued.
        glGetQueryObjectiv(f.spans.back().query, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) break;
        Collect(f);
    }
}

void GpuPassTimer::Collect(FrameQueries& f) {
    if (f.pending) {
        last_.clear();
        for (const Span& s : f.spans) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(s.query, GL_QUERY_RESULT, &ns);
            auto it = std::find_if(last_.begin(), last_.end(), [&](const PassTime& p) { return p.name == s.name; });
            if (it == last_.end()) it = last_.insert(last_.end(), {s.name, 0, 0});
            // Nanoseconds to milliseconds: 2,500,000 ns adds 2.5.
            it->gpuMs += double(ns) * 1e-6;
            it->wallMs += s.wallMs;
        }
    }
    for (const Span& s : f.spans) spare_.push_back(s.query);
    f.spans.clear();
    f.pending = false;
}

void GpuPassTimer::Free() {
    // The running query must end before its name goes into the delete list below.
    if (open_) glEndQuery(GL_TIME_ELAPSED);
    open_ = false;
    for (auto& f : frames_) {
        for (const Span& s : f.spans) spare_.push_back(s.query);
        f.spans.clear();
        f.pending = false;
    }
    if (!spare_.empty()) glDeleteQueries(GLsizei(spare_.size()), spare_.data());
    spare_.clear();
    last_.clear();
}
