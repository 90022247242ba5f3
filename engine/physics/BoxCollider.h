/*
 * A box collider sized by full edge lengths, not half extents.
 */
#pragma once
#include "engine/physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::one;

    ColliderShape Describe() const override;
};
