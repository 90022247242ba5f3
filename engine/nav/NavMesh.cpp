/*
 * Bakes a navigation mesh from the active scene's static colliders with Recast and answers point,
 * path and movement queries on it with Detour. Gather collects triangles on the calling thread,
 * Build turns them into navigation data without touching shared state, and Adopt installs the
 * result as the single current mesh. BakeAhead runs Build on a worker; the first query then takes
 * that result if scene and geometry still match, or bakes on the spot. Queries go through
 * EnsureBaked, which replaces a mesh left over from another scene.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshDetour.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

// Copied by Gather at the start of a bake. Changing it does not mark an existing mesh out of date;
// it takes effect at the next bake.
NavMeshBuildSettings NavMesh::settings;

namespace {
// Limits both the polygons and the corners of one path, and sizes the stack buffers in
// CalculatePath.
constexpr int kMaxPathPolys = 256;
// Set on polygons in Build and demanded by the query filter in Adopt; the two must agree or
// queries find nothing.
constexpr unsigned short kWalkableFlag = 1;
// How far from the mesh a point may lie and still be snapped onto it.
const float kSearchExtents[3] = {2.0f, 4.0f, 2.0f};

struct Baked {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    const Scene* scene = nullptr;
    // Set when the scene changes. The old mesh stays allocated until the next Adopt or Clear, so a
    // non-null query alone does not mean the mesh is current.
    bool stale = false;
    int polys = 0;
    // Counts the scenes that took over, so that a bake begun for one is not kept for the next.
    unsigned generation = 0;

    ~Baked() { Free(); }
    // The query refers to the mesh, so it goes first. Both free functions accept null, which makes
    // repeated calls harmless. `stale` and `generation` are left alone.
    void Free() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        scene = nullptr;
        polys = 0;
    }
};

Baked& State() {
    static Baked b;
    return b;
}

// Marks the mesh out of date when another scene takes over.
class NavMeshSceneWatch : public EngineSystem {
public:
    void OnSceneChanged() override {
        State().stale = true;
        // A new scene may be allocated at the address of the old one, so comparing scene pointers
        // would not be enough to recognise a bake begun for the old one.
        ++State().generation;
    }
};

// Registers the watch once, however often it is called; the watch is static because the World is
// given its address.
void Install() {
    static NavMeshSceneWatch watch;
    static bool added = false;
    if (!added) {
        World::Get().AddSystem(&watch);
        added = true;
    }
}

template <class T, void (*Free)(T*)>
struct Freer {
    // Makes a Recast free function the deleter of a unique_ptr, so that each early return in Build
    // releases what was allocated so far.
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// Snaps a point to the closest polygon within the search box, which reaches 2 units to each side
// and 4 up and down. Detour reports success with a zero reference when the box is empty, so both
// are checked.
bool Nearest(const Baked& b, const Vector3& p, dtPolyRef& ref, Vector3& onMesh) {
    float pos[3] = {p.x, p.y, p.z}, nearest[3];
    ref = 0;
    if (dtStatusFailed(b.query->findNearestPoly(pos, kSearchExtents, &b.filter, &ref, nearest)) || !ref) return false;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return true;
}
}  // namespace

namespace {
// What a bake is made from: the walkable colliders' triangles, gathered on the main thread, and
// the settings they were gathered with.
struct BakeInput {
    std::vector<Vector3> verts;
    std::vector<int> tris;
    NavMeshBuildSettings settings;

    // Bit for bit, so that a mesh baked ahead is kept only when a bake now would give the same.
    bool operator==(const BakeInput& o) const {
        return settings == o.settings && verts.size() == o.verts.size() && tris == o.tris &&
               (verts.empty() || std::memcmp(verts.data(), o.verts.data(), verts.size() * sizeof(Vector3)) == 0);
    }
};

// What a bake gives: the navigation data ready for dtNavMesh::init, or what went wrong.
struct BakeOutput {
    unsigned char* data = nullptr;
    int size = 0;
    int polys = 0;
    std::string error;

    BakeOutput() = default;
    // Takes the pointer out of the source, so the data has one owner and is freed once.
    BakeOutput(BakeOutput&& o) noexcept : data(std::exchange(o.data, nullptr)), size(o.size), polys(o.polys), error(std::move(o.error)) {}
    BakeOutput& operator=(BakeOutput&&) = delete;
    ~BakeOutput() { dtFree(data); }
};

// A bake begun on a worker before any agent needs the mesh.
struct Ahead {
    // The worker reads this in place, so it must not change while `output` is pending.
    BakeInput input;
    std::future<BakeOutput> output;
    const Scene* scene = nullptr;
    unsigned generation = 0;

    bool pending() const { return output.valid(); }
    void Drop() {
        // get() waits for the worker, which may still be reading `input`, and leaves the future
        // invalid; the discarded result frees its data. Clearing the input first would pull it
        // from under the worker.
        if (output.valid()) output.get();
        input = {};
        scene = nullptr;
    }
};

Ahead& Pending() {
    static Ahead a;
    return a;
}

// Must run on the main thread, since it walks live scene objects. Colliders that are disabled,
// triggers, attached to a rigidbody or character controllers are passed over, leaving the fixed
// surroundings.
BakeInput Gather() {
    BakeInput in;
    in.settings = NavMesh::settings;
    for (Collider* c : FindObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger || c->attachedRigidbody() || dynamic_cast<CharacterController*>(c)) continue;
        // An agent's own colliders walk with it; baked, they would cut a hole where it stands.
        if (c->GetComponentInParent<NavMeshAgent>()) continue;
        // The mask has one bit per layer: layer 3 is tested against 1 << 3 = 8.
        if (!(in.settings.layerMask & (1 << c->gameObject().layer()))) continue;
        c->AppendWorldTriangles(in.verts, in.tris);
    }
    return in;
}

BakeOutput Failed(BakeOutput out, const std::string& what) {
    out.error = what;
    return out;
}

// Recast and Detour's building alone: it touches nothing but its input, so it may run on a worker.
BakeOutput Build(const BakeInput& in) {
    BakeOutput out;
    const NavMeshBuildSettings& s = in.settings;
    if (in.tris.empty()) return Failed(std::move(out), "no static colliders to walk on in the active scene");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast wants these in cells. Height and radius round up and climb rounds down, so the grid
    // never promises more room or reach than the agent has: with cells 0.5 high, a height of 1.8
    // becomes 4 cells and a climb of 0.9 becomes 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    // 12 world units expressed in cells, 48 at a cell size of 0.25.
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at a cell size of 0.25, 64 cells are 4 square units. Smaller
    // isolated regions are dropped.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour accepts at most 6 vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // Passes the vertices to Recast as a flat float array, which requires Vector3 to be exactly
    // three packed floats.
    const float* vp = &in.verts[0].x;
    const int nv = int(in.verts.size()), nt = int(in.tris.size() / 3);
    rcCalcBounds(vp, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Failed(std::move(out), "the height field could not be made");
    // Zero means not walkable. The next call marks just the triangles within the slope limit, so
    // the others rely on this initial value.
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vp, nv, in.tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, vp, nv, in.tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return Failed(std::move(out), "the colliders could not be rasterized");
    // These filters work on the solid spans and must run before the compact field is built from
    // them. They let agents step over low obstacles, then remove ledges and places without
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    // The order matters: eroding by the agent's radius first lets queries treat the agent as a
    // point, and the regions are grown from the distance field.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Failed(std::move(out), "the walkable regions could not be found");
    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Failed(std::move(out), "the region outlines could not be traced");
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Failed(std::move(out), "the polygons could not be built");
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Failed(std::move(out), "the detail heights could not be sampled");
    if (pmesh->npolys == 0) return Failed(std::move(out), "no floor wide enough for an agent of radius " + std::to_string(s.agentRadius));
    // The query filter goes by flags, not areas, so a polygon without this flag would never be
    // found.
    for (int i = 0; i < pmesh->npolys; ++i)
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkableFlag;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // In world units here, unlike the cell counts in `cfg`.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return Failed(std::move(out), "the navigation data could not be made");
    out.polys = pmesh->npolys;
    return out;
}

// Makes the built data the active scene's mesh.
bool Adopt(BakeOutput out, std::string* error) {
    Baked& b = State();
    // The old mesh goes even when the new bake failed: a failure leaves no mesh rather than one
    // for the wrong scene.
    b.Free();
    b.stale = false;
    if (!out.error.empty()) return Fail(error, out.error);
    b.mesh = dtAllocNavMesh();
    // With this flag the mesh frees the data itself. If init fails, `out` still holds the pointer
    // and releases it.
    if (!b.mesh || dtStatusFailed(b.mesh->init(out.data, out.size, DT_TILE_FREE_DATA))) {
        b.Free();
        return Fail(error, "the navigation mesh could not be set up");
    }
    // The mesh owns the data now.
    out.data = nullptr;
    b.query = dtAllocNavMeshQuery();
    // The second argument caps the nodes of one search; a search that runs out of them yields a
    // partial path.
    if (!b.query || dtStatusFailed(b.query->init(b.mesh, 2048))) {
        b.Free();
        return Fail(error, "the navigation query could not be set up");
    }
    b.filter.setIncludeFlags(kWalkableFlag);
    b.filter.setExcludeFlags(0);
    b.scene = &World::Get().activeScene();
    b.polys = out.polys;
    return true;
}

// The mesh baked ahead for the active scene, when it is what a bake now would make.
std::optional<BakeOutput> TakeAhead() {
    Ahead& a = Pending();
    if (!a.pending()) return std::nullopt;
    // The cheap checks come first, as Gather walks the scene's colliders. Gathering again shows
    // whether a collider or setting has changed since the worker started.
    const bool current = a.scene == &World::Get().activeScene() && a.generation == State().generation && a.input == Gather();
    if (!current) {
        a.Drop();
        return std::nullopt;
    }
    // Waits if the worker has not finished. The future is invalid afterwards, so the Drop that
    // follows just clears the input.
    BakeOutput out = a.output.get();
    a.Drop();
    return out;
}
}  // namespace

bool NavMesh::Bake(std::string* error) {
    Install();
    // An explicit bake supersedes one begun ahead, and waits for its worker to end.
    Pending().Drop();
    return Adopt(Build(Gather()), error);
}

void NavMesh::BakeAhead() {
    Install();
    Ahead& a = Pending();
    // Ends an earlier bake before `input` is overwritten below, since its worker may still be
    // reading it.
    a.Drop();
    Baked& b = State();
    if (b.query && !b.stale && b.scene == &World::Get().activeScene()) return;
    a.input = Gather();
    a.scene = &World::Get().activeScene();
    a.generation = b.generation;
    // The worker holds a reference to the static Ahead object, which outlasts this call. The input
    // is complete before the thread starts.
    a.output = std::async(std::launch::async, [&a] { return Build(a.input); });
}

bool NavMesh::bakingAhead() { return Pending().pending(); }

// Called at the start of each query. A failed bake leaves no query object, so the next call tries
// again and warns again.
bool NavMesh::EnsureBaked() {
    Baked& b = State();
    if (b.query && !b.stale && b.scene == &World::Get().activeScene()) return true;
    std::string error;
    Install();
    std::optional<BakeOutput> ahead = TakeAhead();
    if (ahead ? Adopt(std::move(*ahead), &error) : Bake(&error)) return true;
    Debug::LogWarning("NavMesh: " + error + "; agents stand still");
    return false;
}

void NavMesh::Clear() {
    Pending().Drop();
    State().Free();
}

bool NavMesh::isBaked() { return State().query != nullptr; }

int NavMesh::polygonCount() { return State().polys; }

const dtNavMesh* NavMeshDetour::Mesh() { return State().mesh; }

// Both limits apply: floor 5 units below the point lies outside the search box and is not found
// even with a `maxDistance` of 10. `hit` is left unchanged on failure.
bool NavMesh::SamplePosition(const Vector3& position, Vector3& hit, float maxDistance) {
    if (!EnsureBaked()) return false;
    dtPolyRef ref;
    Vector3 onMesh;
    if (!Nearest(State(), position, ref, onMesh) || Vector3::Distance(onMesh, position) > maxDistance) return false;
    hit = onMesh;
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it straight
// into corners. A true result does not mean the goal was reached: the last corner may be the
// closest reachable point.
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    corners.clear();
    if (!EnsureBaked()) return false;
    const Baked& b = State();
    dtPolyRef startRef, endRef;
    Vector3 start, end;
    if (!Nearest(b, from, startRef, start) || !Nearest(b, to, endRef, end)) return false;

    dtPolyRef path[kMaxPathPolys];
    int n = 0;
    if (dtStatusFailed(b.query->findPath(startRef, endRef, &start.x, &end.x, &b.filter, path, &n, kMaxPathPolys)) || n == 0)
        return false;
    // A goal that cannot be reached is replaced by the closest point of the last polygon reached.
    if (path[n - 1] != endRef) b.query->closestPointOnPoly(path[n - 1], &end.x, &end.x, nullptr);

    // Three floats per corner, unpacked by the loop below.
    float straight[kMaxPathPolys * 3];
    int count = 0;
    if (dtStatusFailed(b.query->findStraightPath(&start.x, &end.x, path, n, straight, nullptr, nullptr, &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    for (int i = 0; i < count; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return true;
}

// Moves a point toward `to` while keeping it on the mesh, sliding along its borders. Without a
// mesh, or with `from` too far from one, `to` comes back unconstrained; if the move itself fails,
// the snapped start does.
Vector3 NavMesh::MoveAlongSurface(const Vector3& from, const Vector3& to) {
    if (!EnsureBaked()) return to;
    const Baked& b = State();
    dtPolyRef ref;
    Vector3 start;
    if (!Nearest(b, from, ref, start)) return to;
    dtPolyRef visited[16];
    int nvisited = 0;
    Vector3 result = to;
    if (dtStatusFailed(b.query->moveAlongSurface(ref, &start.x, &to.x, &b.filter, &result.x, visited, &nvisited, 16)) ||
        nvisited == 0)
        return start;
    float h;
    // Detour's move does not fit the height to the surface, so it is read from the last polygon
    // visited, where the result lies.
    if (dtStatusSucceed(b.query->getPolyHeight(visited[nvisited - 1], &result.x, &h))) result.y = h;
    return result;
}
