/*
 * Holds the triangles of a mesh collider and hands them to the physics as a shape. They come
 * either from SetMesh, which SetBox also ends in, or from meshProvider, which Resolve asks when
 * Describe first runs. Each new set raises version_, which tells it from the one before.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/data/Reflect.h"

NG_TYPE(MeshCollider, Collider) {
    t.Field("convex", &MeshCollider::convex);
    t.Field("mesh", &MeshCollider::mesh);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // A trailing part of a triangle is dropped: 8 indices become 6.
    indices_.resize(indices_.size() / 3 * 3);
    // Keeps Resolve from asking the provider, even if the given lists are empty.
    resolved_ = true;
    ++version_;
}

void MeshCollider::SetBox(const Vector3& size, const Vector3& center) {
    std::vector<Vector3> v;
    Vector3 h = size * 0.5f;
    // The bits of i pick the corner: 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) v.push_back(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<uint32_t> idx;
    for (auto& f : faces) {
        Vector3 out = (v[size_t(f[0])] + v[size_t(f[1])] + v[size_t(f[2])] + v[size_t(f[3])]) * 0.25f - center;
        for (int t = 0; t < 2; ++t) {
            int a = f[0], b = f[t + 1], c = f[t + 2];
            // Clockwise seen from outside: the usual cross product then points out.
            if (Vector3::Dot(Vector3::Cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]), out) < 0) std::swap(b, c);
            idx.insert(idx.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
        }
    }
    SetMesh(std::move(v), std::move(idx));
}

void MeshCollider::Resolve() const {
    if (resolved_) return;
    // Set before trying, so a provider that finds nothing is asked once.
    resolved_ = true;
    if (vertices_.empty() && meshProvider) {
        std::vector<Vector3> v;
        std::vector<uint32_t> i;
        if (meshProvider(*this, v, i)) {
            vertices_ = std::move(v);
            indices_ = std::move(i);
            indices_.resize(indices_.size() / 3 * 3);
            ++version_;
        }
    }
}

ColliderShape MeshCollider::Describe() const {
    Resolve();
    ColliderShape s;
    s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    // The shape borrows these vectors and must not outlive the collider.
    s.vertices = &vertices_;
    s.indices = &indices_;
    s.meshVersion = version_;
    return s;
}
