/*
 * Hands out ids for the device's copies of resources and queues the ids of dead ones for it. Ids
 * start at 1; without a live device nothing is queued.
 */
#include "engine/render/GpuResources.h"

namespace {
struct State {
    uint64_t nextId = 0;
    bool deviceAlive = false;
    std::vector<uint64_t> dead;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

uint64_t GpuResources::NewId() { return ++state().nextId; }

void GpuResources::Forget(uint64_t id) {
    if (state().deviceAlive) state().dead.push_back(id);
}

void GpuResources::SetDeviceAlive(bool alive) {
    state().deviceAlive = alive;
    if (!alive) state().dead.clear();
}

std::vector<uint64_t> GpuResources::TakeDead() { return std::move(state().dead); }
