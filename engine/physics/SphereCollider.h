/*
 * A collider shaped as a sphere, with radius 0.5 by default.
 */
#pragma once
#include "engine/physics/Collider.h"

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    ColliderShape Describe() const override;
};
