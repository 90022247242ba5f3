#pragma once
#include <cstdint>
#include <vector>

// Meshes and textures are plain CPU data that the GL device mirrors lazily. When one dies its id
// is queued here and the device frees the copy at its next frame; without a device nothing is kept.
class GpuResources {
public:
    static uint64_t NewId();
    static void Forget(uint64_t id);
    static void SetDeviceAlive(bool alive);
    static std::vector<uint64_t> TakeDead();
};
