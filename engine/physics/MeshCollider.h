#pragma once
#include <functional>
#include <string>

#include "engine/physics/Collider.h"

// A collider made of triangles; `convex` uses their hull instead (required for triggers and for
// non-kinematic bodies, which use the hull whatever the flag says).
class MeshCollider : public Collider {
public:
    bool convex = false;
    // A named mesh, resolved through `meshProvider` when no triangles were given.
    std::string mesh;

    // Triangles in the object's space, three indices each.
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    // A box of `size` around `center`, in place of a mesh.
    void SetBox(const Vector3& size, const Vector3& center = Vector3::zero);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

    // Filled in by whoever owns meshes (the renderer): the triangles of a collider that has none
    // of its own, from its `mesh` name or from the mesh its object shows. False when none.
    static inline std::function<bool(const MeshCollider&, std::vector<Vector3>&, std::vector<uint32_t>&)> meshProvider;

    ColliderShape Describe() const override;

private:
    void Resolve() const;
    mutable std::vector<Vector3> vertices_;
    mutable std::vector<uint32_t> indices_;
    mutable uint32_t version_ = 0;
    mutable bool resolved_ = false;
};
