#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Aabb.h"
#include "engine/scene/Behaviour.h"

class Rigidbody;
struct ColliderProxy;

// What a collider stands for, in its own object's space before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size = Vector3::one;  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule, ends included
    int direction = 1;            // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vector3>* vertices = nullptr;  // meshes
    const std::vector<uint32_t>* indices = nullptr;
    uint32_t meshVersion = 0;

    bool operator==(const ColliderShape& o) const;
};

// A solid or trigger volume of a scene object. It belongs to the rigid body of the nearest
// ancestor (itself included) that has one, and is static otherwise. Changes to the public fields,
// to enabled and to the hierarchy take effect at the next physics step; queries see `isTrigger`
// and the object's layer at once.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger = false;

    Rigidbody* attachedRigidbody() const;
    // The world-space box around the collider as it stands now.
    Aabb bounds() const;
    // The collider's surface as world-space triangles (spheres and capsules as their boxes),
    // wound clockwise seen from outside.
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

    virtual ColliderShape Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    const ColliderProxy* proxy() const { return proxy_; }

private:
    friend class PhysicsWorld;
    ColliderProxy* proxy_ = nullptr;
};
