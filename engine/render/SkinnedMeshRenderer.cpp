/*
 * Blends weighted shape deltas into a private copy of the shared mesh and caches the result. While
 * every weight is zero, deformedMesh() returns the shared mesh itself; otherwise it bakes again
 * only when the base mesh, its version or the weights differ from the last bake. blendShapeWeights
 * may be shorter than the mesh's shape list, and missing entries read as zero.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(SkinnedMeshRenderer, Renderer) {
    t.Field("mesh", &SkinnedMeshRenderer::sharedMesh);
    t.Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) return;
    if (blendShapeWeights.size() <= size_t(index)) blendShapeWeights.resize(size_t(index) + 1, 0.0f);
    blendShapeWeights[size_t(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || size_t(index) >= blendShapeWeights.size() || index >= blendShapeCount()) return 0.0f;
    return blendShapeWeights[size_t(index)];
}

const Mesh* SkinnedMeshRenderer::deformedMesh() {
    if (!sharedMesh) return nullptr;
    const Mesh& base = *sharedMesh;
    bool any = false;
    for (int i = 0; i < base.blendShapeCount(); ++i) any = any || GetBlendShapeWeight(i) != 0.0f;
    if (!any) return &base;
    std::vector<float> w(size_t(base.blendShapeCount()));
    for (int i = 0; i < base.blendShapeCount(); ++i) w[size_t(i)] = GetBlendShapeWeight(i);
    if (deformed_ && bakedFrom_ == &base && bakedVersion_ == base.version() && bakedWeights_ == w) return deformed_.get();
    // A change of weights alone reuses the existing copy, so its address stays the same.
    if (!deformed_ || bakedFrom_ != &base || bakedVersion_ != base.version()) {
        deformed_ = std::make_unique<Mesh>(base);
        deformed_->blendShapes.clear();
    }
    Mesh& d = *deformed_;
    // Restarts from the rest pose; adding to the previous bake would pile the shapes up.
    d.vertices = base.vertices;
    d.normals = base.normals;
    for (int i = 0; i < base.blendShapeCount(); ++i) {
        // Weight 50 gives k = 0.5, so a delta of 2 moves a vertex by 1.
        float k = w[size_t(i)] / 100.0f;
        if (k == 0.0f) continue;
        const BlendShape& bs = base.blendShapes[size_t(i)];
        for (size_t v = 0; v < d.vertices.size() && v < bs.deltaVertices.size(); ++v) d.vertices[v] += bs.deltaVertices[v] * k;
        for (size_t v = 0; v < d.normals.size() && v < bs.deltaNormals.size(); ++v) d.normals[v] += bs.deltaNormals[v] * k;
    }
    // Added deltas change a normal's length, and a zero sum has no direction to normalize, so it
    // becomes up.
    for (auto& n : d.normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up;
    d.MarkChanged();
    bakedFrom_ = &base;
    bakedVersion_ = base.version();
    bakedWeights_ = std::move(w);
    return deformed_.get();
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Bounds(transform().position(), Vector3::zero);
    return sharedMesh->bounds().Transformed(transform().localToWorldMatrix());
}
