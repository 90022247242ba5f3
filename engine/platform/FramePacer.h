#pragma once

// Holds the frame loop to the target frame rate when vertical sync does not (vsync off, or no
// window). Headless runs are never held back.
class FramePacer {
public:
    // Call once per frame after presenting it.
    static void EndFrame();
    static void Reset();
};
