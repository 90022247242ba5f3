#pragma once
#include <string>

// What one pass of a frame cost (RenderSystem::SetPassTiming): the GPU's own timer, and the
// wall time from the pass's start to its work being finished. On a software driver much of a
// draw's work runs at the call, outside the GPU timer, so the wall time is the one to read there.
struct PassTime {
    std::string name;
    double gpuMs = 0;
    double wallMs = 0;
};
