#pragma once
#include "engine/core/Math.h"
#include "engine/render/VolumeStack.h"

// Blends the active volumes into the stack for one camera at a time.
class VolumeManager {
public:
    static VolumeManager& instance();

    VolumeStack& stack() { return stack_; }
    // Resets the stack to the records' defaults and blends in, by priority, every applying volume
    // on a layer of `layerMask`, weighted by its influence at `position`.
    void Update(Vector3 position, int layerMask);

private:
    VolumeStack stack_;
};
