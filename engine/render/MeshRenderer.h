#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

// Draws a mesh with the transform of its scene object; sub-mesh i uses material slot i
// (content: "mesh" is a recipe or a mesh name, "materials" a list of materials).
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    Bounds bounds() const override;
};
