/*
 * Sleeps at the end of a frame until a deadline that moves on by one period each time, so a
 * slightly late frame is made up by the next. The deadline is static state, and its zero value
 * means that no schedule is running.
 */
#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point& Deadline() {
    static Clock::time_point t{};
    return t;
}
}  // namespace

void FramePacer::EndFrame() {
    if (Application::isHeadless()) return;
    int fps = Application::targetFrameRate();
    bool vsyncHolds = Window::Get() && Screen::vSyncCount() > 0;
    if (fps <= 0 || vsyncHolds) {
        Deadline() = {};
        return;
    }
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto now = Clock::now();
    auto& next = Deadline();
    // At 60 fps a period is about 16.7 ms: 30 ms late keeps the schedule and skips the sleep,
    // while more than 67 ms late starts afresh from now.
    if (next == Clock::time_point{} || now - next > period * 4) next = now;  // after a stall, don't rush
    next += period;
    if (next > now) std::this_thread::sleep_until(next);
}

void FramePacer::Reset() { Deadline() = {}; }
