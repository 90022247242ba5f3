/*
 * Box arithmetic and overlap tests that hold only while min is no greater than max on each axis.
 */
#pragma once
#include "engine/core/Math.h"

// An axis-aligned box in world space, given by its corners.
struct Aabb {
    Vector3 min;
    Vector3 max;

    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    Vector3 size() const { return max - min; }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Boxes that merely touch count as overlapping.
    bool Intersects(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    // Only grows the box, so start from a real point: a zero box would keep the origin inside.
    void Encapsulate(const Vector3& p) {
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
};
