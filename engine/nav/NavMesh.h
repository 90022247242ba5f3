#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// How the walkable floor is baked: the agent that must fit, and which colliders count.
struct NavMeshBuildSettings {
    float agentRadius = 0.3f;
    float agentHeight = 1.8f;
    // Highest step an agent walks up.
    float agentClimb = 0.3f;
    // Steepest walkable slope in degrees.
    float agentSlope = 45;
    // Horizontal and vertical size of the voxels the floor is sampled with.
    float cellSize = 0.1f;
    float cellHeight = 0.02f;
    // Layers whose static colliders are walkable ground or obstacles.
    int layerMask = -1;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

// The navigation mesh of the active scene, baked from its static, solid colliders (those without
// a rigid body, triggers, the player's controller and the agents' own colliders left out). It is baked when an agent first needs it after a scene was
// loaded, or at once by Bake.
class NavMesh {
public:
    static NavMeshBuildSettings settings;

    // Bakes the active scene now; false (with `error` set) when nothing walkable was found.
    static bool Bake(std::string* error = nullptr);
    // Bakes unless a mesh of the active scene exists already.
    static bool EnsureBaked();
    // Begins baking the active scene on a worker, for a scene that will want paths soon. The
    // first need adopts the result if the walkable colliders are still those it was begun with
    // (and bakes anew if not); until then the scene counts as not baked.
    static void BakeAhead();
    static bool bakingAhead();
    static void Clear();
    static bool isBaked();
    static int polygonCount();

    // The nearest point on the mesh within `maxDistance` of `position`.
    static bool SamplePosition(const Vector3& position, Vector3& hit, float maxDistance);
    // The corners of the shortest path from `from` to `to` (both snapped to the mesh), `to`
    // last. A goal off the mesh is replaced by the nearest reachable point.
    static bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);
    // Slides from `from` towards `to` along the mesh surface without leaving it; the result
    // stands on the mesh.
    static Vector3 MoveAlongSurface(const Vector3& from, const Vector3& to);
};
