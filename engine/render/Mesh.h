#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/AssetField.h"
#include "engine/render/Bounds.h"

// A named set of per-vertex offsets that a skinned mesh renderer blends in by weight (0..100).
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;
};

// A range of `indices` drawn with one material slot.
struct SubMesh {
    int indexStart = 0;
    int indexCount = 0;
};

// Triangle mesh data in the game's left-handed space; front faces wind clockwise seen from
// outside. Vertex colours are optional (empty means white).
class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    std::vector<BlendShape> blendShapes;

    int vertexCount() const { return int(vertices.size()); }
    int subMeshCount() const { return int(subMeshes.size()); }
    int blendShapeCount() const { return int(blendShapes.size()); }
    // -1 when there is no blend shape of that name.
    int GetBlendShapeIndex(const std::string& shapeName) const;
    const std::string& GetBlendShapeName(int index) const;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted), for meshes edited by code.
    void RecalculateNormals();
    // Call after editing the arrays so that GPU copies refresh.
    void MarkChanged() { ++version_; }

    uint32_t version() const { return version_; }
    uint64_t gpuId() const { return gpuId_; }

    // Named meshes from content/meshes/<name>.json; null with `error` set when missing or bad.
    static std::shared_ptr<Mesh> Load(const std::string& name, std::string* error = nullptr);

private:
    Bounds bounds_;
    uint32_t version_ = 1;
    uint64_t gpuId_;
};

NG_DECLARE_ASSET_FIELD(Mesh);
