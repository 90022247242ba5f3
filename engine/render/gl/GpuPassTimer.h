#pragma once
// Splits a frame into named, back-to-back spans and times each with a timer query and with the
// wall clock, for finding where a frame's time goes. Off unless switched on: then every span
// boundary waits for the GPU to finish, so that the spans do not blur into each other (which
// costs time of its own). The GPU times come from a frame a few frames back, so reading them
// never waits on a query.
#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "engine/render/PassTime.h"

class GpuPassTimer {
public:
    ~GpuPassTimer();

    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }
    // Ends the span running (if any) and starts one called `name`; spans of one name in a frame add up.
    void Mark(const std::string& name);
    // Ends the frame's last span and collects whichever earlier frame has its results ready.
    void EndFrame();
    // The spans of the latest frame whose results have come back, in the order first begun.
    const std::vector<PassTime>& last() const { return last_; }

private:
    struct Span {
        GLuint query;
        std::string name;
        double wallMs;
    };
    struct FrameQueries {
        std::vector<Span> spans;
        bool pending = false;
    };
    static constexpr size_t kFrames = 4;

    GLuint NewQuery();
    void CloseSpan();
    void Collect(FrameQueries& f);
    void Free();

    bool enabled_ = false, open_ = false;
    std::chrono::steady_clock::time_point spanStart_;
    size_t current_ = 0;
    std::array<FrameQueries, kFrames> frames_;
    std::vector<GLuint> spare_;
    std::vector<PassTime> last_;
};
