#pragma once
// Detour's own mesh under NavMesh, for a benchmark's raw queries beside the engine's.
class dtNavMesh;

namespace NavMeshDetour {
// The active scene's baked mesh; null until baked.
const dtNavMesh* Mesh();
}  // namespace NavMeshDetour
