#pragma once
// Private to engine/physics: Bullet shapes shared between colliders that would build the same one.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

// What a collider's Bullet shape is made from, once its object's scale is applied: two colliders
// with equal keys get one shape.
struct ShapeKey {
    enum class Form { Empty, Box, Sphere, Capsule, Hull, TriangleMesh };
    Form form = Form::Empty;
    Vector3 extents;  // box half extents; sphere radius in x; capsule radius and straight length in x, y
    Vector3 scale = Vector3::one;                     // meshes
    const std::vector<Vector3>* vertices = nullptr;   // meshes, in the object's space before scale
    const std::vector<uint32_t>* indices = nullptr;
};

// One Bullet shape and the triangle arrays it reads from.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<btScalar> meshVerts;
    std::vector<int> meshIndices;
};

// Live shapes by key. A shape lives as long as a collider holds it: the last holder's release
// deletes it and forgets its key. Shapes are never changed once built, so sharing moves nothing.
class ShapeCache {
public:
    using Build = void (*)(const ShapeKey&, BuiltShape&);
    // The live shape for `key`, or a new one that `build` fills in.
    std::shared_ptr<btCollisionShape> Get(const ShapeKey& key, Build build);
    int live() const { return int(entries_.size()); }

private:
    struct Entry;
    static uint64_t Hash(const ShapeKey& key);
    std::unordered_multimap<uint64_t, Entry*> entries_;
};
