// One guest's walk across the shipped diner, door to counter: the engine's path against Detour's
// raw queries on the same baked mesh (the two nearest polygons, findPath, findStraightPath).
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "bench/game/HeadlessScene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshDetour.h"
#include "engine/scene/Transform.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"

namespace {
// Caps both the polygons in a path and the corners of the straightened one; each corner takes
// three floats, hence 768 in `straight`.
constexpr int kMaxPolys = 256;

struct GuestWalk {
    Vector3 from, to;
};

// The diner loaded and baked, and the walk a guest takes from the door to the counter.
bool PrepareDiner(GuestWalk& walk, benchmark::State& state) {
    if (!LoadHeadlessScene("Diner")) {
        state.SkipWithError("the diner did not load");
        return false;
    }
    if (GameManager::instance) GameManager::instance->gameMode = GameModes::Endless;
    World::Get().Step(1.0 / 60.0);
    CustomersController* queue = CustomersController::instance;
    Transform* start = queue ? queue->startPos.get() : nullptr;
    Transform* counter = queue ? queue->kioskPos.get() : nullptr;
    // Baking comes last in the test, so it runs only once both ends of the walk are known.
    if (!start || !counter || !NavMesh::Bake()) {
        state.SkipWithError("the diner has no guest walk to bake");
        return false;
    }
    walk = {start->position(), counter->position()};
    return true;
}

void BM_GuestPath(benchmark::State& state) {
    GuestWalk walk;
    if (!PrepareDiner(walk, state)) return;
    std::vector<Vector3> corners;
    for (auto _ : state) {
        // The same vector is passed to every call, and its size after the last one becomes the
        // counter.
        NavMesh::CalculatePath(walk.from, walk.to, corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = double(corners.size());
    UnloadHeadlessScene();
}

void BM_RawDetourGuestPath(benchmark::State& state) {
    GuestWalk walk;
    if (!PrepareDiner(walk, state)) return;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The query is tied to the mesh that PrepareDiner has just baked, so it can only be set up
    // after it. 2048 limits the nodes a search may use.
    query->init(NavMeshDetour::Mesh(), 2048);
    dtQueryFilter filter;
    // A polygon passes if bit 0 of its flags is set; no flag excludes one.
    filter.setIncludeFlags(1);
    filter.setExcludeFlags(0);
    // Half sizes of the search box: 2 to each side in x and z, 4 up and down.
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef path[kMaxPolys];
    float straight[kMaxPolys * 3];
    int count = 0;
    for (auto _ : state) {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        // Detour reads three floats from this address, so x, y and z must lie next to each other
        // in Vector3. `start` receives the nearest point on the mesh, which the two later queries
        // use in place of the raw position.
        query->findNearestPoly(&walk.from.x, extents, &filter, &startRef, start);
        query->findNearestPoly(&walk.to.x, extents, &filter, &endRef, end);
        int n = 0;
        query->findPath(startRef, endRef, start, end, &filter, path, &n, kMaxPolys);
        // Turns the run of polygons into corner points. The two null arguments decline the
        // per-corner flags and polygon references.
        query->findStraightPath(start, end, path, n, straight, nullptr, nullptr, &count, kMaxPolys);
        benchmark::DoNotOptimize(straight);
    }
    state.counters["corners"] = double(count);
    // Released before the scene whose mesh it refers to is unloaded.
    dtFreeNavMeshQuery(query);
    UnloadHeadlessScene();
}

}  // namespace

BENCHMARK(BM_GuestPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawDetourGuestPath)->Unit(benchmark::kMicrosecond);
