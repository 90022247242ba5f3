#pragma once
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

// A mesh whose blend shapes move its vertices: weight 0 is the rest pose, 100 the full shape.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // One weight per blend shape of the mesh, 0..100 (values outside push further).
    std::vector<float> blendShapeWeights;

    void SetBlendShapeWeight(int index, float weight);
    // 0 for an index the mesh does not have.
    float GetBlendShapeWeight(int index) const;
    int blendShapeCount() const { return sharedMesh ? sharedMesh->blendShapeCount() : 0; }

    // The mesh as it is drawn now: the shared mesh with the weighted shapes added.
    const Mesh* deformedMesh();
    Bounds bounds() const override;

private:
    std::unique_ptr<Mesh> deformed_;
    std::vector<float> bakedWeights_;
    const Mesh* bakedFrom_ = nullptr;
    uint32_t bakedVersion_ = 0;
};
