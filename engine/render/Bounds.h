/*
 * Keeps a box as centre and half size, so that containment and transforms need only absolute
 * values, while the corners are worked out on demand.
 */
#pragma once
#include "engine/core/Math.h"

// An axis-aligned box given by its centre and half size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Needs lo <= hi on each axis; a negative extent would make Contains fail.
    void SetMinMax(Vector3 lo, Vector3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    // Points on the faces count as inside.
    bool Contains(Vector3 p) const {
        Vector3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    // The box around this one after an affine transform.
    Bounds Transformed(const Matrix4x4& m) const {
        Bounds b;
        b.center = m.MultiplyPoint3x4(center);
        // Absolute values add up the reach of the three axes: a quarter turn about Z takes extents
        // (2, 1, 1) to (1, 2, 1).
        for (int r = 0; r < 3; ++r)
            b.extents[r] = std::fabs(m(r, 0)) * extents.x + std::fabs(m(r, 1)) * extents.y + std::fabs(m(r, 2)) * extents.z;
        return b;
    }
};
