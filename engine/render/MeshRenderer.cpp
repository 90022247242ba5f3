/*
 * Reports the mesh's world-space box for its object, or a zero-sized box at the object's position
 * without a mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(MeshRenderer, Renderer) { t.Field("mesh", &MeshRenderer::mesh); }

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds(transform().position(), Vector3::zero);
    return mesh->bounds().Transformed(transform().localToWorldMatrix());
}
