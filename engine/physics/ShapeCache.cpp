/*
 * Shares built Bullet shapes between equal keys. Get hashes the key, compares it in full with the
 * entries under that hash, and builds a new one only when none matches. The map holds plain
 * pointers; the shared pointers handed out own the entries, and the last one to go erases its
 * entry through the deleter, so the cache must outlive the shapes it returned.
 */
#include "engine/physics/ShapeCache.h"

#include <cstring>

struct ShapeCache::Entry {
    uint64_t hash = 0;
    ShapeKey::Form form = ShapeKey::Form::Empty;
    Vector3 extents, scale;
    std::vector<Vector3> vertices;  // own copies: the collider's arrays may change or go
    std::vector<uint32_t> indices;
    BuiltShape built;
    // Weak, since a shared pointer here would keep the entry alive for ever; Get locks it to join
    // the existing owners.
    std::weak_ptr<Entry> self;

    bool Matches(const ShapeKey& k) const {
        if (form != k.form || !(extents == k.extents) || !(scale == k.scale)) return false;
        // Only hulls and triangle meshes depend on the arrays.
        if (k.form != ShapeKey::Form::Hull && k.form != ShapeKey::Form::TriangleMesh) return true;
        return k.vertices && k.indices && vertices == *k.vertices && indices == *k.indices;
    }
};

namespace {

uint64_t MixIn(uint64_t h, const void* data, size_t bytes) {
    // FNV-1a: cheap, and the key is compared in full after the hash matches anyway.
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

}  // namespace

uint64_t ShapeCache::Hash(const ShapeKey& k) {
    uint64_t h = 1469598103934665603ULL;
    h = MixIn(h, &k.form, sizeof(k.form));
    float dims[6] = {k.extents.x, k.extents.y, k.extents.z, k.scale.x, k.scale.y, k.scale.z};
    h = MixIn(h, dims, sizeof(dims));
    if (k.vertices) h = MixIn(h, k.vertices->data(), k.vertices->size() * sizeof(Vector3));
    if (k.indices) h = MixIn(h, k.indices->data(), k.indices->size() * sizeof(uint32_t));
    return h;
}

std::shared_ptr<btCollisionShape> ShapeCache::Get(const ShapeKey& key, Build build) {
    uint64_t h = Hash(key);
    auto [from, to] = entries_.equal_range(h);
    for (auto it = from; it != to; ++it)
        if (it->second->Matches(key))
            if (std::shared_ptr<Entry> e = it->second->self.lock()) return {e, e->built.shape.get()};
    auto* raw = new Entry();
    raw->hash = h;
    raw->form = key.form;
    raw->extents = key.extents;
    raw->scale = key.scale;
    bool mesh = key.form == ShapeKey::Form::Hull || key.form == ShapeKey::Form::TriangleMesh;
    if (mesh && key.vertices) raw->vertices = *key.vertices;
    if (mesh && key.indices) raw->indices = *key.indices;
    build(key, raw->built);
    entries_.emplace(h, raw);
    // The deleter searches by hash and then by pointer, because different keys can share a hash
    // and only this entry may go.
    std::shared_ptr<Entry> e(raw, [this](Entry* dead) {
        auto [a, b] = entries_.equal_range(dead->hash);
        for (auto it = a; it != b; ++it)
            if (it->second == dead) {
                entries_.erase(it);
                break;
            }
        delete dead;
    });
    raw->self = e;
    // Points at the shape but counts on the entry, so the arrays a mesh shape reads stay as long
    // as it is held.
    return {e, e->built.shape.get()};
}
