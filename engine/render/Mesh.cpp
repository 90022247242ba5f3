/*
 * Copies, edits and loads triangle meshes. A mesh is known to the GPU side by gpuId_ and version_:
 * a new object gets a new id, a change of contents raises the version, and destruction hands the
 * id to GpuResources. Named meshes are built from recipes by MeshBuilder and kept in one cache.
 */
#include "engine/render/Mesh.h"

#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/render/AssetFile.h"
#include "engine/render/GpuResources.h"
#include "engine/render/MeshBuilder.h"

Mesh::Mesh() : gpuId_(GpuResources::NewId()) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors), indices(o.indices),
      subMeshes(o.subMeshes), blendShapes(o.blendShapes), bounds_(o.bounds_), gpuId_(GpuResources::NewId()) {}

// Keeps this mesh's own gpuId_ and raises the version, so the existing GPU copy is refreshed
// rather than replaced by another.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    uv = o.uv;
    colors = o.colors;
    indices = o.indices;
    subMeshes = o.subMeshes;
    blendShapes = o.blendShapes;
    bounds_ = o.bounds_;
    MarkChanged();
    return *this;
}

Mesh::~Mesh() { GpuResources::Forget(gpuId_); }

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return int(i);
    return -1;
}

const std::string& Mesh::GetBlendShapeName(int index) const {
    // The result is a reference, so the answer for a bad index must outlive the call.
    static const std::string none;
    return index >= 0 && index < int(blendShapes.size()) ? blendShapes[size_t(index)].name : none;
}

// Takes the rest pose and then each blend shape alone at full weight. An empty mesh gets default
// bounds, since there is no first vertex to start from.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    // Blend shapes may push vertices outside the rest pose; keep them inside for culling.
    for (auto& bs : blendShapes)
        for (size_t i = 0; i < bs.deltaVertices.size() && i < vertices.size(); ++i) {
            lo = Vector3::Min(lo, vertices[i] + bs.deltaVertices[i]);
            hi = Vector3::Max(hi, vertices[i] + bs.deltaVertices[i]);
        }
    bounds_.SetMinMax(lo, hi);
}

// The cross product's length is twice the triangle's area, so adding it unnormalized weights large
// triangles more. Triangles with an index out of range are skipped.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces in a left-handed space: (b - a) x (c - a) points outwards.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // A vertex no triangle uses, or whose normals cancel out, has no direction to normalize and
    // gets up instead.
    for (auto& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up;
    MarkChanged();
}

namespace {
std::unordered_map<std::string, std::shared_ptr<Mesh>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Mesh>> c;
    return c;
}
std::shared_ptr<Mesh> BuildMesh(const nlohmann::json& j, LoadContext& ctx) { return MeshBuilder::FromRecipe(j, ctx); }
}  // namespace

std::shared_ptr<Mesh> Mesh::Load(const std::string& name, std::string* error) {
    std::string err;
    auto m = AssetFile::Load<Mesh>(name, "meshes", cache(), BuildMesh, err);
    if (!m && error) *error = err;
    if (m && m->name.empty()) m->name = name;
    return m;
}

bool FieldCodec<std::shared_ptr<Mesh>, void>::Read(std::shared_ptr<Mesh>& v, const nlohmann::json& j, LoadContext& ctx) {
    return AssetFile::Read<Mesh>(v, j, ctx, "meshes", "a mesh", cache(), BuildMesh);
}
