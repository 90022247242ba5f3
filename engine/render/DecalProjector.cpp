/*
 * Keeps a list of the live projectors and works out where each one's box lies in the world.
 * placement caches the box matrix, its inverse and its world bounds, and rebuilds them when a key
 * over the transform chain, the size or the pivot differs from the last call.
 */
#include "engine/render/DecalProjector.h"

#include <cmath>
#include <cstdint>

#include "engine/data/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(DecalProjector, Behaviour) {
    t.Field("material", &DecalProjector::material);
    t.Field("size", &DecalProjector::size);
    t.Field("pivot", &DecalProjector::pivot);
    t.Field("fadeFactor", &DecalProjector::fadeFactor);
    t.Field("drawDistance", &DecalProjector::drawDistance);
}

namespace {
std::vector<DecalProjector*>& decals() {
    static std::vector<DecalProjector*> v;
    return v;
}
}  // namespace

DecalProjector::DecalProjector() {
    index_ = decals().size();
    decals().push_back(this);
}

DecalProjector::~DecalProjector() {
    auto& v = decals();
    // The last projector takes over this slot and its index, so removal is quick but does not keep
    // the list's order.
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<DecalProjector*>& DecalProjector::registry() { return decals(); }

bool DecalProjector::ShouldRender() const {
    const SceneObject& o = gameObject();
    return material && enabled() && fadeFactor > 0 && o.activeInHierarchy() && o.scene() && o.scene()->live() &&
           !o.destroyRequested();
}

Matrix4x4 DecalProjector::boxToWorldMatrix() const {
    // Applied right to left: the unit cube is scaled to size, moved to pivot, then placed by the
    // object. The default pivot and size cover z from 0 to 1 in object space.
    return transform().localToWorldMatrix() * Matrix4x4::TRS(pivot, Quaternion::identity(), size);
}

namespace {

// Inverse of an affine matrix (rotation, scale, translation): cheaper than a general inverse.
Matrix4x4 AffineInverse(const Matrix4x4& m) {
    float a = m(0, 0), b = m(0, 1), c = m(0, 2), d = m(1, 0), e = m(1, 1), f = m(1, 2), g = m(2, 0), h = m(2, 1), i = m(2, 2);
    // A, B and C are the first row's cofactors; they give the determinant and, divided by it, the
    // inverse's first column.
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A flat box, such as one with a zero size, has no inverse and yields the zero matrix.
    if (std::fabs(det) < 1e-20f) return Matrix4x4::zero();
    float k = 1.0f / det;
    Matrix4x4 r = Matrix4x4::identity();
    r(0, 0) = A * k;
    r(0, 1) = -(b * i - c * h) * k;
    r(0, 2) = (b * f - c * e) * k;
    r(1, 0) = B * k;
    r(1, 1) = (a * i - c * g) * k;
    r(1, 2) = -(a * f - c * d) * k;
    r(2, 0) = C * k;
    r(2, 1) = -(a * h - b * g) * k;
    r(2, 2) = (a * e - b * d) * k;
    Vector3 t(m(0, 3), m(1, 3), m(2, 3));
    // Uses the inverted 3x3 part, so it must come last. A scale of 2 with x offset 6 inverts to
    // 0.5 and -3.
    for (int row = 0; row < 3; ++row) r(row, 3) = -(r(row, 0) * t.x + r(row, 1) * t.y + r(row, 2) * t.z);
    return r;
}

}  // namespace

const DecalProjector::Placement& DecalProjector::placement() const {
    uint64_t key = 1469598103934665603ull;
    // Addresses catch a change of parent and versions a move, so this relies on version() changing
    // whenever a transform does.
    for (const Transform* t = &transform(); t; t = t->parent())
        key = (key ^ (uint64_t(reinterpret_cast<uintptr_t>(t)) * 31 + t->version())) * 1099511628211ull;
    // Size and pivot are not part of the key and are compared directly. The returned reference
    // points at the cache, which a later call may overwrite.
    if (key == placementKey_ && size == placedSize_ && pivot == placedPivot_) return placement_;
    placementKey_ = key;
    placedSize_ = size;
    placedPivot_ = pivot;
    placement_.boxToWorld = boxToWorldMatrix();
    placement_.worldToBox = AffineInverse(placement_.boxToWorld);
    placement_.bounds = Bounds(Vector3::zero, Vector3::one).Transformed(placement_.boxToWorld);
    return placement_;
}
