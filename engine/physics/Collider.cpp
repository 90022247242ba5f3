/*
 * Keeps a collider registered with the physics world while it is enabled, and turns its shape into
 * world-space bounds and triangles. Both conversions start from Describe: primitives become a
 * local box whose corners go through the transform, while meshes use their own vertices. Character
 * controllers take a separate branch, because their capsule stays upright whatever the object's
 * rotation.
 */
#include "engine/physics/Collider.h"

#include "engine/data/Reflect.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(Collider, Behaviour) { t.Field("isTrigger", &Collider::isTrigger); }

bool ColliderShape::operator==(const ColliderShape& o) const {
    return kind == o.kind && center == o.center && size == o.size && radius == o.radius && height == o.height &&
           direction == o.direction && vertices == o.vertices && indices == o.indices && meshVersion == o.meshVersion;
}

// The subclass part is already destroyed here, so a virtual call such as Describe would no longer
// reach its override.
Collider::~Collider() { PhysicsWorld::Get().Unregister(*this, false); }

void Collider::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Collider::OnDisable() { PhysicsWorld::Get().Unregister(*this, true); }

// Searches this object and then its ancestors, so the nearest enabled body wins; a disabled one is
// passed over and the search goes on upwards.
Rigidbody* Collider::attachedRigidbody() const {
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    for (const SceneObject* o = &gameObject(); o; o = o->parentObject())
        for (auto& c : o->components())
            if (auto rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

namespace {

// The collider as a box in its object's local space (unscaled), or null for meshes.
bool LocalBox(const Collider& c, const ColliderShape& s, Vector3& center, Vector3& half, Quaternion& rot) {
    Vector3 scale = c.transform().lossyScale();
    Vector3 offset;
    PhysicsWorld::LeafFrame(c, s, Vector3::one, offset, rot);
    center = s.center;
    switch (s.kind) {
    case ColliderShape::Kind::Box: half = s.size * 0.5f; return true;
    case ColliderShape::Kind::Sphere: half = Vector3(s.radius, s.radius, s.radius); return true;
    case ColliderShape::Kind::Capsule: {
        // A capsule is never shorter than its two caps: height 0.6 with radius 0.5 gives 0.5 here,
        // not 0.3. The box is laid out along y without reading direction, so any turn has to come
        // from rot.
        float along = std::max(s.height * 0.5f, s.radius);
        half = Vector3(s.radius, along, s.radius);
        (void)scale;
        return true;
    }
    default: return false;
    }
}

void BoxCorners(const Vector3& c, const Vector3& h, const Quaternion& r, Vector3 out[8]) {
    // Bits 0, 1 and 2 of the index pick the positive side on x, y and z, so corner 5 is +x, -y,
    // +z. The face table in AppendWorldTriangles relies on this order.
    for (int i = 0; i < 8; ++i) out[i] = c + r * Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
}

}  // namespace

// Encloses the transformed corners, so a turned shape gets a looser box: a unit cube turned 45
// degrees about y measures about 1.41 along x and z.
Aabb Collider::bounds() const {
    ColliderShape s = Describe();
    Transform& t = transform();
    Aabb b{Vector3::zero, Vector3::zero};
    bool first = true;
    auto add = [&](const Vector3& p) {
        // The first point replaces the zero box, which would otherwise pull the world origin into
        // the bounds.
        if (first) b = {p, p};
        else b.Encapsulate(p);
        first = false;
    };
    if (auto cc = dynamic_cast<const CharacterController*>(this)) {
        Vector3 scale = t.lossyScale();
        float r = cc->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        float half = std::max(cc->height * std::fabs(scale.y) * 0.5f, r);
        Vector3 c = t.position() + t.rotation() * Vector3::Scale(scale, cc->center);
        return {c - Vector3(r, half, r), c + Vector3(r, half, r)};
    }
    Vector3 center, half;
    Quaternion rot;
    if (LocalBox(*this, s, center, half, rot)) {
        Vector3 corners[8];
        BoxCorners(center, half, rot, corners);
        for (auto& p : corners) add(t.TransformPoint(p));
        return b;
    }
    if (s.vertices)
        for (const Vector3& v : *s.vertices) add(t.TransformPoint(v));
    // A shape that gave no points collapses to a single point at the object's position.
    if (first) add(t.position());
    return b;
}

// Appends without clearing, so several colliders can be gathered into one pair of lists; base
// shifts the new indices past the vertices already there.
void Collider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    ColliderShape s = Describe();
    Transform& t = transform();
    Vector3 center, half;
    Quaternion rot;
    Vector3 corners[8];
    if (auto cc = dynamic_cast<const CharacterController*>(this)) {
        Aabb b = bounds();
        BoxCorners(b.center(), b.extents(), Quaternion::identity(), corners);
        (void)cc;
    } else if (LocalBox(*this, s, center, half, rot)) {
        BoxCorners(center, half, rot, corners);
        for (auto& p : corners) p = t.TransformPoint(p);
    } else {
        if (!s.vertices || !s.indices) return;
        int base = int(vertices.size());
        for (const Vector3& v : *s.vertices) vertices.push_back(t.TransformPoint(v));
        // Drops an incomplete last triangle: 8 indices give 6.
        size_t n = s.indices->size() / 3 * 3;
        for (size_t i = 0; i < n; ++i) {
            uint32_t k = (*s.indices)[i];
            // An index beyond the vertex list falls back to the mesh's first vertex.
            indices.push_back(base + int(k < s.vertices->size() ? k : 0));
        }
        return;
    }
    // Six faces; each triangle is wound so that its normal, by the usual cross product, faces out.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    Vector3 mid = Vector3::zero;
    for (auto& p : corners) mid += p * 0.125f;
    int base = int(vertices.size());
    for (auto& p : corners) vertices.push_back(p);
    for (auto& f : faces) {
        Vector3 fc = (corners[f[0]] + corners[f[1]] + corners[f[2]] + corners[f[3]]) * 0.25f;
        Vector3 out = fc - mid;
        for (int tri = 0; tri < 2; ++tri) {
            // Splits the quad into a fan around its first corner: 0, 1, 2 and then 0, 2, 3.
            int a = f[0], b = f[tri + 1], c = f[tri + 2];
            Vector3 n = Vector3::Cross(corners[b] - corners[a], corners[c] - corners[a]);
            // A mirroring scale reverses the winding of the table, so each triangle is checked
            // against the direction from the middle of the box to its face and swapped if it
            // points inwards.
            if (Vector3::Dot(n, out) < 0) std::swap(b, c);
            indices.push_back(base + a);
            indices.push_back(base + b);
            indices.push_back(base + c);
        }
    }
}
