/*
 * Builds meshes from shape parameters or JSON recipes. A generator fills a Geo, which BuildRecipe
 * then changes in a fixed order: blend shapes, texture coordinates, colour, submesh, placement;
 * groups recurse and append their parts. ToMesh finally sorts the triangles by submesh and makes
 * the Mesh. Recipes can also be built ahead by the function PrepareRecipes returns; the results
 * wait in a table behind a mutex until FromRecipe meets an equal recipe at the same place. Errors
 * go into a LoadContext, whose scopes record the place in the JSON.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/data/ContentJson.h"
#include "engine/data/Reflect.h"

namespace {

constexpr float kTau = 6.28318530718f;

// Offsets of one blend shape from the rest pose. Both arrays run parallel to the vertices of the
// Geo that holds them and must grow with them.
struct Shape {
    std::string name;
    std::vector<Vector3> dv, dn;
};

// Geometry under construction: one triangle list, the slot of every triangle, and blend shapes.
struct Geo {
    // v, n and uv always have equal length, because Add is what extends them for a single vertex
    // and Append extends them together.
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    // Filled only while `colored` is true, and then one colour a vertex; otherwise it stays empty
    // and the mesh counts as white.
    std::vector<Color> c;
    std::vector<uint32_t> idx;
    // One entry for each three in idx, so triangle t has its corners at idx[t * 3] and the two
    // after it.
    std::vector<int> triSub;
    std::vector<Shape> shapes;
    bool colored = false;

    uint32_t Add(Vector3 p, Vector3 nn, Vector2 t) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(t);
        return uint32_t(v.size() - 1);
    }
    // Winds the triangle clockwise seen from the side its vertex normals point to.
    void Tri(uint32_t a, uint32_t b, uint32_t cc) {
        // Generators need not care about corner order as long as their normals are right. With
        // normals (0, 0, -1) and corners (0,0,0), (1,0,0), (1,1,0) the cross product is (0, 0, 1),
        // the dot product is negative and the last two corners change places. A triangle without
        // area gives 0 and stays as passed.
        Vector3 face = Vector3::Cross(v[b] - v[a], v[cc] - v[a]);
        if (Vector3::Dot(face, n[a] + n[b] + n[cc]) < 0) std::swap(b, cc);
        idx.insert(idx.end(), {a, b, cc});
        triSub.push_back(0);
    }
    // The corners must follow one another around the quad, in either direction; it is split along
    // the diagonal from a to cc.
    void QuadTris(uint32_t a, uint32_t b, uint32_t cc, uint32_t d) {
        Tri(a, b, cc);
        Tri(a, cc, d);
    }
    // Finds the shape or adds one with room for the vertices present now, so the vertices must
    // exist first. The reference holds only until another shape is added.
    Shape& ShapeNamed(const std::string& name) {
        for (auto& s : shapes)
            if (s.name == name) return s;
        shapes.push_back({name, std::vector<Vector3>(v.size()), std::vector<Vector3>(v.size())});
        return shapes.back();
    }
    // Joins another Geo to this one. The steps depend on their order: missing colours are filled
    // in while v still has its old size, and the shapes grow only after the new vertices are in.
    void Append(const Geo& o) {
        uint32_t base = uint32_t(v.size());
        if (o.colored && !colored) {
            c.assign(v.size(), Color::white);
            colored = true;
        }
        v.insert(v.end(), o.v.begin(), o.v.end());
        n.insert(n.end(), o.n.begin(), o.n.end());
        uv.insert(uv.end(), o.uv.begin(), o.uv.end());
        if (colored) {
            // Once either side has colours, the vertices of the other become white, which leaves
            // their look unchanged.
            if (o.colored) c.insert(c.end(), o.c.begin(), o.c.end());
            else c.insert(c.end(), o.v.size(), Color::white);
        }
        // The part's indices count from its own first vertex: after 4 vertices already here, its
        // index 2 becomes 6.
        for (auto i : o.idx) idx.push_back(i + base);
        triSub.insert(triSub.end(), o.triSub.begin(), o.triSub.end());
        // Shapes already here get entries for the new vertices, even if the part has no shape of
        // that name; the copies below rely on that room.
        for (auto& s : shapes) {
            s.dv.resize(v.size());
            s.dn.resize(v.size());
        }
        for (auto& os : o.shapes) {
            // Shapes of the same name in different parts become one, so a single weight drives
            // them together.
            Shape& s = ShapeNamed(os.name);
            std::copy(os.dv.begin(), os.dv.end(), s.dv.begin() + base);
            std::copy(os.dn.begin(), os.dn.end(), s.dn.begin() + base);
        }
    }
    void Transform(const Matrix4x4& m) {
        // Normals need the inverse transpose to stay perpendicular under uneven scale. Doubling x
        // turns the normal (1, 1, 0) into (0.5, 1, 0) before normalizing, which is still at right
        // angles to the stretched surface direction (2, -1, 0).
        Matrix4x4 nm = m.inverse().transpose();
        for (size_t i = 0; i < v.size(); ++i) {
            Vector3 before = n[i];
            v[i] = m.MultiplyPoint3x4(v[i]);
            n[i] = nm.MultiplyVector(before).normalized();
            for (auto& s : shapes) {
                // Offsets are differences between points, so they are rotated and scaled but not
                // moved.
                s.dv[i] = m.MultiplyVector(s.dv[i]);
                // A normal's offset cannot be transformed by itself because of the normalizing:
                // the full blended normal is transformed and the new rest normal taken off again.
                // That needs `before`, as n[i] has already been overwritten.
                s.dn[i] = nm.MultiplyVector(before + s.dn[i]).normalized() - n[i];
            }
        }
        // A mirroring transform turns the faces inside out; wind them back.
        if (m.determinant() < 0)
            for (size_t t = 0; t + 2 < idx.size(); t += 3) std::swap(idx[t + 1], idx[t + 2]);
    }
};

// Moves the arrays out of g, which is spent afterwards. Triangles are regrouped so that each
// submesh is one unbroken range of indices.
Mesh ToMesh(Geo& g) {
    Mesh m;
    m.vertices = std::move(g.v);
    m.normals = std::move(g.n);
    m.uv = std::move(g.uv);
    if (g.colored) m.colors = std::move(g.c);
    // There is a submesh for each number up to the highest used, so that numbers keep matching
    // material slots. Triangles in 0 and 2 give three submeshes, the middle one with no indices.
    int subs = 1;
    for (int s : g.triSub) subs = std::max(subs, s + 1);
    for (int s = 0; s < subs; ++s) {
        SubMesh sm;
        sm.indexStart = int(m.indices.size());
        for (size_t t = 0; t < g.triSub.size(); ++t)
            if (g.triSub[t] == s) m.indices.insert(m.indices.end(), {g.idx[t * 3], g.idx[t * 3 + 1], g.idx[t * 3 + 2]});
        sm.indexCount = int(m.indices.size()) - sm.indexStart;
        m.subMeshes.push_back(sm);
    }
    for (auto& s : g.shapes) m.blendShapes.push_back({s.name, std::move(s.dv), std::move(s.dn)});
    // Must come after the blend shapes are in place, since the bounds include them.
    m.RecalculateBounds();
    return m;
}

// ---- shapes ------------------------------------------------------------------------------

Geo BoxGeo(Vector3 size) {
    Geo g;
    const Vector3 axes[6] = {Vector3::right, Vector3::left, Vector3::up, Vector3::down, Vector3::forward, Vector3::back};
    for (const Vector3& nrm : axes) {
        // Texture upright for a viewer facing the side from outside.
        Vector3 up = std::fabs(nrm.y) > 0.5f ? (nrm.y > 0 ? Vector3::forward : Vector3::back) : Vector3::up;
        Vector3 right = Vector3::Cross(up, -nrm);
        // Half the box's extent along an axis direction: for size (2, 1, 1), right and left both
        // give 1. The absolute value makes the sign of the size irrelevant.
        auto half = [&](Vector3 axis) { return std::fabs(Vector3::Dot(axis, size)) * 0.5f; };
        Vector3 c = nrm * half(nrm), r = right * half(right), u = up * half(up);
        uint32_t a = g.Add(c - r - u, nrm, {0, 0});
        uint32_t b = g.Add(c + r - u, nrm, {1, 0});
        uint32_t cc = g.Add(c + r + u, nrm, {1, 1});
        uint32_t d = g.Add(c - r + u, nrm, {0, 1});
        g.QuadTris(a, b, cc, d);
    }
    return g;
}

// A grid centred on the origin and facing up, with size.y running along z. It has sub + 1 vertices
// a side, shared between neighbouring cells.
Geo PlaneGeo(Vector2 size, int sub) {
    Geo g;
    sub = std::max(1, sub);
    for (int z = 0; z <= sub; ++z)
        for (int x = 0; x <= sub; ++x) {
            float u = float(x) / float(sub), w = float(z) / float(sub);
            g.Add({(u - 0.5f) * size.x, 0, (w - 0.5f) * size.y}, Vector3::up, {u, w});
        }
    for (int z = 0; z < sub; ++z)
        for (int x = 0; x < sub; ++x) {
            // Row z starts at z * (sub + 1). With sub = 2, the cell x = 0, z = 1 has corners 3, 4,
            // 7 and 6.
            uint32_t a = uint32_t(z * (sub + 1) + x);
            g.QuadTris(a, a + 1, a + uint32_t(sub) + 2, a + uint32_t(sub) + 1);
        }
    return g;
}

Geo QuadGeo(Vector2 size) {
    Geo g;
    Vector3 n = Vector3::back;
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // The language leaves open in which order the four Add calls run, so do not rely on the
    // corners' positions in v; the returned indices keep the quad right.
    g.QuadTris(g.Add({-hx, -hy, 0}, n, {0, 0}), g.Add({hx, -hy, 0}, n, {1, 0}), g.Add({hx, hy, 0}, n, {1, 1}),
               g.Add({-hx, hy, 0}, n, {0, 1}));
    return g;
}

// A flat fan around its own centre vertex. The rim is not shared with the side wall, so the edge
// between them stays sharp; `up` picks only the normal, from which Tri derives the winding.
void Disc(Geo& g, float radius, float y, int segments, bool up) {
    Vector3 n = up ? Vector3::up : Vector3::down;
    uint32_t center = g.Add({0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = uint32_t(g.v.size());
    for (int i = 0; i < segments; ++i) {
        float a = kTau * float(i) / float(segments);
        g.Add({radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // The modulo closes the fan: the last triangle returns to the first rim vertex.
    for (int i = 0; i < segments; ++i) g.Tri(center, first + uint32_t(i), first + uint32_t((i + 1) % segments));
}

Geo CylinderGeo(float r, float h, int seg, bool caps) {
    Geo g;
    seg = std::max(3, seg);
    // One column more than there are segments: the last lies on the first but carries u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int i = 0; i <= seg; ++i) {
        float a = kTau * float(i) / float(seg);
        Vector3 n(std::cos(a), 0, std::sin(a));
        g.Add({n.x * r, -h * 0.5f, n.z * r}, n, {float(i) / float(seg), 0});
        g.Add({n.x * r, h * 0.5f, n.z * r}, n, {float(i) / float(seg), 1});
    }
    for (int i = 0; i < seg; ++i) {
        // Column i has its bottom vertex at 2i and its top vertex at 2i + 1, so a + 2 and a + 3
        // are the next column's.
        uint32_t a = uint32_t(i * 2);
        g.QuadTris(a, a + 2, a + 3, a + 1);
    }
    if (caps) {
        Disc(g, r, -h * 0.5f, seg, false);
        Disc(g, r, h * 0.5f, seg, true);
    }
    return g;
}

Geo ConeGeo(float r, float h, int seg) {
    Geo g;
    seg = std::max(3, seg);
    float len = std::sqrt(r * r + h * h);
    // The normal leans upwards by the slope of the side. For r = 3 and h = 4 the slant length is 5
    // and the normal at angle 0 is (0.8, 0.6, 0), perpendicular to the slant direction (-3, 4, 0).
    auto normalAt = [&](float a) { return Vector3(h * std::cos(a) / len, r / len, h * std::sin(a) / len); };
    for (int i = 0; i < seg; ++i) {
        float a0 = kTau * float(i) / float(seg), a1 = kTau * float(i + 1) / float(seg), am = (a0 + a1) * 0.5f;
        uint32_t b0 = g.Add({r * std::cos(a0), -h * 0.5f, r * std::sin(a0)}, normalAt(a0), {float(i) / float(seg), 0});
        uint32_t b1 = g.Add({r * std::cos(a1), -h * 0.5f, r * std::sin(a1)}, normalAt(a1), {float(i + 1) / float(seg), 0});
        // The tip has no single normal, so each segment gets its own apex vertex facing along the
        // segment's middle angle.
        uint32_t apex = g.Add({0, h * 0.5f, 0}, normalAt(am), {(float(i) + 0.5f) / float(seg), 1});
        g.Tri(b0, b1, apex);
    }
    Disc(g, r, -h * 0.5f, seg, false);
    return g;
}

// Latitude rows from the top pole down; `rows` lists (polar angle, y offset) pairs.
Geo SphereRows(float r, int seg, const std::vector<std::pair<float, float>>& rows, float totalHeight) {
    Geo g;
    seg = std::max(3, seg);
    for (auto& [theta, offset] : rows)
        for (int i = 0; i <= seg; ++i) {
            float phi = kTau * float(i) / float(seg);
            Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            Vector3 p = n * r + Vector3(0, offset, 0);
            // v runs from 0 at the bottom to 1 at the top: with a total height of 2, p.y = -1
            // gives 0 and p.y = 1 gives 1.
            g.Add(p, n, {float(i) / float(seg), 0.5f + p.y / totalHeight});
        }
    uint32_t stride = uint32_t(seg + 1);
    for (size_t row = 0; row + 1 < rows.size(); ++row)
        for (int i = 0; i < seg; ++i) {
            uint32_t a = uint32_t(row) * stride + uint32_t(i);
            uint32_t b = a + stride;
            // Skip the slivers at the poles, where a row collapses to a point.
            if (row != 0 || std::sin(rows[row].first) > 1e-5f) g.Tri(a, a + 1, b + 1);
            if (row + 2 != rows.size() || std::sin(rows[row + 1].first) > 1e-5f) g.Tri(a, b + 1, b);
        }
    return g;
}

Geo SphereGeo(float r, int seg, int rings) {
    rings = std::max(2, rings);
    std::vector<std::pair<float, float>> rows;
    // `rings` counts bands, so there is one row more: 8 rings give 9 rows, 22.5 degrees apart.
    for (int j = 0; j <= rings; ++j) rows.push_back({kTau * 0.5f * float(j) / float(rings), 0.0f});
    return SphereRows(r, seg, rows, 2 * r);
}

Geo CapsuleGeo(float r, float h, int seg, int rings) {
    rings = std::max(1, rings);
    // h is the full height including the round ends: r = 0.5 and h = 2 put the half spheres'
    // centres at +0.5 and -0.5. When h is no more than 2r this is 0 and the result is a sphere.
    float c = std::max(0.0f, h * 0.5f - r);
    std::vector<std::pair<float, float>> rows;
    for (int j = 0; j <= rings; ++j) rows.push_back({kTau * 0.25f * float(j) / float(rings), c});
    // The equator appears twice, once at +c and once at -c; the band between these two rows is the
    // straight side.
    for (int j = 0; j <= rings; ++j) rows.push_back({kTau * 0.25f * (1.0f + float(j) / float(rings)), -c});
    return SphereRows(r, seg, rows, std::max(h, 2 * r));
}

// R reaches from the axis to the middle of the tube. Both directions repeat their first vertex at
// the end for the texture seam: 16 segments and 8 sides make 17 * 9 = 153 vertices.
Geo TorusGeo(float R, float tube, int seg, int sides) {
    Geo g;
    seg = std::max(3, seg);
    sides = std::max(3, sides);
    for (int i = 0; i <= seg; ++i) {
        float u = kTau * float(i) / float(seg);
        for (int j = 0; j <= sides; ++j) {
            float w = kTau * float(j) / float(sides);
            Vector3 n(std::cos(w) * std::cos(u), std::sin(w), std::cos(w) * std::sin(u));
            Vector3 center(R * std::cos(u), 0, R * std::sin(u));
            g.Add(center + n * tube, n, {float(i) / float(seg), float(j) / float(sides)});
        }
    }
    uint32_t stride = uint32_t(sides + 1);
    for (int i = 0; i < seg; ++i)
        for (int j = 0; j < sides; ++j) {
            uint32_t a = uint32_t(i) * stride + uint32_t(j);
            g.QuadTris(a, a + stride, a + stride + 1, a + 1);
        }
    return g;
}

// Turns a profile of (radius, height) points around the y axis. Fewer than two points give an
// empty Geo.
Geo LatheGeo(const std::vector<Vector2>& prof, int seg, bool smooth, bool caps) {
    Geo g;
    seg = std::max(3, seg);
    size_t n = prof.size();
    if (n < 2) return g;
    std::vector<float> len(n, 0.0f);
    // v follows the distance along the profile, so texture is not squeezed where points lie close:
    // steps of 1 and 3 give v = 0, 0.25 and 1.
    for (size_t k = 1; k < n; ++k) len[k] = len[k - 1] + Vector2::Distance(prof[k], prof[k - 1]);
    // Avoids dividing by zero when the points all coincide.
    float total = len[n - 1] > 0 ? len[n - 1] : 1.0f;
    auto segNormal = [&](size_t k) {  // outward normal of profile segment k -> k+1 in (r, y)
        Vector2 t = prof[k + 1] - prof[k];
        // The profile's direction decides which side faces out: going up, (0, 1), gives (1, 0),
        // away from the axis; going down gives a wall that faces the axis, like the inside of a
        // cup.
        Vector2 nn(t.y, -t.x);
        return nn.sqrMagnitude() > 0 ? nn.normalized() : Vector2(1, 0);
    };
    auto ring = [&](Vector2 p, Vector2 nn, float v) {
        uint32_t first = uint32_t(g.v.size());
        for (int i = 0; i <= seg; ++i) {
            float a = kTau * float(i) / float(seg);
            g.Add({p.x * std::cos(a), p.y, p.x * std::sin(a)}, Vector3(nn.x * std::cos(a), nn.y, nn.x * std::sin(a)).normalized(),
                  {float(i) / float(seg), v});
        }
        return first;
    };
    auto band = [&](uint32_t lo, uint32_t hi) {
        for (int i = 0; i < seg; ++i) g.QuadTris(lo + uint32_t(i), lo + uint32_t(i) + 1, hi + uint32_t(i) + 1, hi + uint32_t(i));
    };
    if (smooth) {
        std::vector<uint32_t> rings;
        for (size_t k = 0; k < n; ++k) {
            // An inner point takes the mean direction of the two segments that meet there; the end
            // points have only one segment to go by.
            Vector2 nn = k == 0 ? segNormal(0) : (k == n - 1 ? segNormal(n - 2) : (segNormal(k - 1) + segNormal(k)).normalized());
            rings.push_back(ring(prof[k], nn, len[k] / total));
        }
        for (size_t k = 0; k + 1 < n; ++k) band(rings[k], rings[k + 1]);
    } else {
        for (size_t k = 0; k + 1 < n; ++k) {
            Vector2 nn = segNormal(k);
            // Flat shading needs two rings at each inner point, one for either band, since the
            // bands' normals differ there.
            band(ring(prof[k], nn, len[k] / total), ring(prof[k + 1], nn, len[k + 1] / total));
        }
    }
    if (caps) {
        // An end on the axis is already closed. Elsewhere the disc faces away from the profile:
        // for (1, 0), (1, 2) the first disc faces down and the last up.
        if (prof[0].x > 1e-5f) Disc(g, prof[0].x, prof[0].y, seg, prof[1].y < prof[0].y);
        if (prof[n - 1].x > 1e-5f) Disc(g, prof[n - 1].x, prof[n - 1].y, seg, prof[n - 2].y <= prof[n - 1].y);
    }
    return g;
}

// Positive for a counter-clockwise outline and negative for a clockwise one: the unit square gives
// 1 or -1.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& w = p[(i + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return a * 0.5f;
}

// Ear clipping of a simple counter-clockwise polygon; returns index triples.
std::vector<uint32_t> Triangulate(const std::vector<Vector2>& p) {
    std::vector<uint32_t> out, left(p.size());
    for (size_t i = 0; i < p.size(); ++i) left[i] = uint32_t(i);
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    size_t guard = 0;
    while (left.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
            Vector2 a = p[ia], b = p[ib], c = p[ic];
            // A corner that bends inwards or is straight cannot be an ear; this test is why the
            // points must run counter-clockwise.
            if (cross(a, b, c) <= 0) continue;
            bool inside = false;
            for (uint32_t k : left) {
                if (k == ia || k == ib || k == ic) continue;
                // Another corner inside the triangle, or on its edge, would be covered by cutting
                // here, so this corner has to wait.
                if (cross(a, b, p[k]) >= 0 && cross(b, c, p[k]) >= 0 && cross(c, a, p[k]) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            left.erase(left.begin() + long(i));
            clipped = true;
            // The erase shifts the positions in `left`, so the search starts over from the
            // beginning.
            break;
        }
        if (!clipped) break;
    }
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

Geo ExtrudeGeo(std::vector<Vector2> p, float depth) {
    Geo g;
    if (p.size() < 3) return g;
    // Both Triangulate and the side normals below expect counter-clockwise order. The outline is
    // taken by value because it may be reversed here.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    Vector2 lo = p[0], hi = p[0];
    for (auto& q : p) {
        lo = Vector2::Min(lo, q);
        hi = Vector2::Max(hi, q);
    }
    Vector2 span = hi - lo;
    if (span.x <= 0) span.x = 1;
    if (span.y <= 0) span.y = 1;
    auto tris = Triangulate(p);
    float hz = depth * 0.5f;
    for (int side = 0; side < 2; ++side) {
        float z = side == 0 ? -hz : hz;
        Vector3 nn = side == 0 ? Vector3::back : Vector3::forward;
        uint32_t first = uint32_t(g.v.size());
        // Front and back stretch the texture over the outline's bounding box, so u and v run from
        // 0 to 1.
        for (auto& q : p) g.Add({q.x, q.y, z}, nn, {(q.x - lo.x) / span.x, (q.y - lo.y) / span.y});
        for (size_t t = 0; t + 2 < tris.size(); t += 3) g.Tri(first + tris[t], first + tris[t + 1], first + tris[t + 2]);
    }
    float along = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()];
        Vector2 e = b - a;
        // In counter-clockwise order the outside lies to the right of an edge: the bottom edge (1,
        // 0) gets the normal (0, -1).
        Vector3 nn = Vector3(e.y, -e.x, 0).normalized();
        float next = along + e.magnitude();
        // Each side has four vertices of its own for sharp edges. Its u is the distance travelled
        // along the outline in model units, so a texture there keeps its scale and may pass 1.
        uint32_t q0 = g.Add({a.x, a.y, -hz}, nn, {along, 0});
        uint32_t q1 = g.Add({b.x, b.y, -hz}, nn, {next, 0});
        uint32_t q2 = g.Add({b.x, b.y, hz}, nn, {next, 1});
        uint32_t q3 = g.Add({a.x, a.y, hz}, nn, {along, 1});
        g.QuadTris(q0, q1, q2, q3);
        along = next;
    }
    return g;
}

// ---- recipes -----------------------------------------------------------------------------

bool Allowed(const nlohmann::json& j, std::initializer_list<const char*> keys, LoadContext& ctx, const std::string& what) {
    for (auto& [k, v] : j.items()) {
        bool ok = false;
        for (const char* a : keys) ok = ok || k == a;
        if (!ok) {
            LoadContext::Scope s(ctx, k);
            std::string list;
            for (const char* a : keys) list += (list.empty() ? "" : ", ") + std::string(a);
            return ctx.Fail("unknown key of " + what + " (expected " + list + ")");
        }
    }
    return true;
}

// A missing key is no error: `out` keeps the default its caller put there. Int and Val treat it
// the same way, while Points demands its key.
bool Num(const nlohmann::json& j, const char* key, float& out, LoadContext& ctx, float min = -1e30f) {
    if (!j.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    if (!FieldCodec<float>::Read(out, j[key], ctx)) return false;
    if (out < min) return ctx.Fail("must be at least " + std::to_string(min));
    return true;
}

bool Int(const nlohmann::json& j, const char* key, int& out, LoadContext& ctx, int min, int max) {
    if (!j.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    if (!FieldCodec<int>::Read(out, j[key], ctx)) return false;
    if (out < min || out > max) return ctx.Fail("must be between " + std::to_string(min) + " and " + std::to_string(max));
    return true;
}

template <class T> bool Val(const nlohmann::json& j, const char* key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    return FieldCodec<T>::Read(out, j[key], ctx);
}

bool Points(const nlohmann::json& j, const char* key, std::vector<Vector2>& out, LoadContext& ctx, size_t min) {
    LoadContext::Scope s(ctx, key);
    if (!j.contains(key)) return ctx.Fail("is required");
    if (!FieldCodec<std::vector<Vector2>>::Read(out, j[key], ctx)) return false;
    if (out.size() < min) return ctx.Fail("needs at least " + std::to_string(min) + " points");
    return true;
}

const char* kShapes = "box, plane, quad, cylinder, cone, sphere, capsule, torus, lathe, extrude or group";

// The bare shape of a recipe, in its own space.
bool BuildShape(const std::string& shape, const nlohmann::json& j, LoadContext& ctx, Geo& g) {
    if (shape == "box") {
        Vector3 size = Vector3::one;
        if (!Allowed(j, {"size"}, ctx, "a box") || !Val(j, "size", size, ctx)) return false;
        g = BoxGeo(size);
    } else if (shape == "plane") {
        Vector2 size = Vector2::one;
        int sub = 1;
        if (!Allowed(j, {"size", "subdivisions"}, ctx, "a plane") || !Val(j, "size", size, ctx) ||
            !Int(j, "subdivisions", sub, ctx, 1, 64))
            return false;
        g = PlaneGeo(size, sub);
    } else if (shape == "quad") {
        Vector2 size = Vector2::one;
        if (!Allowed(j, {"size"}, ctx, "a quad") || !Val(j, "size", size, ctx)) return false;
        g = QuadGeo(size);
    } else if (shape == "cylinder" || shape == "cone") {
        float r = 0.5f, h = 1.0f;
        int seg = 12;
        bool caps = true;
        if (shape == "cylinder" ? !Allowed(j, {"radius", "height", "segments", "caps"}, ctx, "a cylinder")
                                : !Allowed(j, {"radius", "height", "segments"}, ctx, "a cone"))
            return false;
        // `caps` is read for both shapes, but a cone with that key has already been refused above
        // and always gets its base.
        if (!Num(j, "radius", r, ctx, 0) || !Num(j, "height", h, ctx, 0) || !Int(j, "segments", seg, ctx, 3, 256) ||
            !Val(j, "caps", caps, ctx))
            return false;
        g = shape == "cylinder" ? CylinderGeo(r, h, seg, caps) : ConeGeo(r, h, seg);
    } else if (shape == "sphere") {
        float r = 0.5f;
        int seg = 12, rings = 8;
        if (!Allowed(j, {"radius", "segments", "rings"}, ctx, "a sphere") || !Num(j, "radius", r, ctx, 0) ||
            !Int(j, "segments", seg, ctx, 3, 256) || !Int(j, "rings", rings, ctx, 2, 256))
            return false;
        g = SphereGeo(r, seg, rings);
    } else if (shape == "capsule") {
        float r = 0.5f, h = 2.0f;
        int seg = 12, rings = 4;
        if (!Allowed(j, {"radius", "height", "segments", "rings"}, ctx, "a capsule") || !Num(j, "radius", r, ctx, 0) ||
            !Num(j, "height", h, ctx, 0) || !Int(j, "segments", seg, ctx, 3, 256) || !Int(j, "rings", rings, ctx, 1, 128))
            return false;
        g = CapsuleGeo(r, h, seg, rings);
    } else if (shape == "torus") {
        float r = 0.5f, tube = 0.15f;
        int seg = 16, sides = 8;
        if (!Allowed(j, {"radius", "tube", "segments", "sides"}, ctx, "a torus") || !Num(j, "radius", r, ctx, 0) ||
            !Num(j, "tube", tube, ctx, 0) || !Int(j, "segments", seg, ctx, 3, 256) || !Int(j, "sides", sides, ctx, 3, 256))
            return false;
        g = TorusGeo(r, tube, seg, sides);
    } else if (shape == "lathe") {
        std::vector<Vector2> prof;
        int seg = 12;
        bool smooth = true, caps = true;
        if (!Allowed(j, {"profile", "segments", "smooth", "caps"}, ctx, "a lathe") || !Points(j, "profile", prof, ctx, 2) ||
            !Int(j, "segments", seg, ctx, 3, 256) || !Val(j, "smooth", smooth, ctx) || !Val(j, "caps", caps, ctx))
            return false;
        // LatheGeo itself does not check the radii, so this must come before it; the two scopes
        // make the message name the offending point.
        for (size_t i = 0; i < prof.size(); ++i)
            if (prof[i].x < 0) {
                LoadContext::Scope s(ctx, "profile");
                LoadContext::Scope s2(ctx, std::to_string(i));
                return ctx.Fail("a lathe profile point is [radius, height] with radius >= 0");
            }
        g = LatheGeo(prof, seg, smooth, caps);
    } else if (shape == "extrude") {
        std::vector<Vector2> outline;
        float depth = 0.1f;
        if (!Allowed(j, {"outline", "depth"}, ctx, "an extrusion") || !Points(j, "outline", outline, ctx, 3) ||
            !Num(j, "depth", depth, ctx, 0))
            return false;
        // Points on one line have no inside to triangulate, and neither has an outline whose loops
        // cancel out.
        if (std::fabs(SignedArea(outline)) < 1e-9f) {
            LoadContext::Scope s(ctx, "outline");
            return ctx.Fail("the outline encloses no area");
        }
        g = ExtrudeGeo(outline, depth);
    } else {
        LoadContext::Scope s(ctx, "shape");
        return ctx.Fail("unknown shape \"" + shape + "\" (expected " + kShapes + ")");
    }
    return true;
}

// The keys BuildRecipe handles for whatever shape there is. A new common key must be listed here
// too, or BuildShape refuses it as unknown.
const std::initializer_list<const char*> kCommon = {"shape", "name", "position", "rotation", "scale", "color",
                                                     "uvScale", "uvOffset", "submesh", "blendShapes", "parts"};

nlohmann::json ShapeKeys(const nlohmann::json& j) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, v] : j.items()) {
        bool common = false;
        for (const char* c : kCommon) common = common || k == c;
        if (!common) out[k] = v;
    }
    return out;
}

bool BuildRecipe(const nlohmann::json& j, LoadContext& ctx, Geo& g);

// A blend shape comes in two forms. With a target, the shape is built again with changed
// parameters and the differences are stored; otherwise selected vertices are moved by an offset
// and a scale. Both work in the recipe's own space, before it is placed.
bool ApplyBlendShapes(const nlohmann::json& list, const std::string& shape, const nlohmann::json& shapeKeys,
                      LoadContext& ctx, Geo& g) {
    LoadContext::Scope s(ctx, "blendShapes");
    if (!list.is_array()) return ctx.Fail("expected a list of blend shapes, found " + JsonTypeName(list));
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        const auto& b = list[i];
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
            return ctx.Fail("a blend shape is an object with a \"name\"");
        if (!Allowed(b, {"name", "target", "select", "offset", "scale", "pivot"}, ctx, "a blend shape")) return false;
        Shape& out = g.ShapeNamed(b["name"].get<std::string>());
        if (b.contains("target")) {
            LoadContext::Scope st(ctx, "target");
            if (shape == "group") return ctx.Fail("a group's blend shapes move a selection; put targets on its parts");
            if (!b["target"].is_object()) return ctx.Fail("expected the shape's changed parameters as an object");
            // The target names only what changes; the other parameters come from the base shape.
            nlohmann::json merged = shapeKeys;
            for (auto& [k, v] : b["target"].items()) merged[k] = v;
            Geo t;
            if (!BuildShape(shape, merged, ctx, t)) return false;
            // Vertices are paired by index, so both builds must give the same number. A cylinder's
            // radius may go from 0.5 to 0.7, but its segments may not change.
            if (t.v.size() != g.v.size())
                return ctx.Fail("the target has " + std::to_string(t.v.size()) + " vertices, the shape " +
                                std::to_string(g.v.size()) + " (change sizes, not segment counts)");
            for (size_t k = 0; k < g.v.size(); ++k) {
                out.dv[k] = t.v[k] - g.v[k];
                out.dn[k] = t.n[k] - g.n[k];
            }
            continue;
        }
        Vector3 offset = Vector3::zero, scale = Vector3::one, pivot = Vector3::zero;
        if (!Val(b, "offset", offset, ctx) || !Val(b, "scale", scale, ctx) || !Val(b, "pivot", pivot, ctx)) return false;
        int axis = 1;
        // Without a selection, or with one that gives no limit, the threshold lies so far down
        // that the weight is 1 everywhere.
        float threshold = -1e30f, blend = 0;
        bool above = true;
        if (b.contains("select")) {
            LoadContext::Scope ss(ctx, "select");
            const auto& sel = b["select"];
            if (!sel.is_object()) return ctx.Fail("expected {\"axis\", \"above\" or \"below\", \"blend\"}");
            if (!Allowed(sel, {"axis", "above", "below", "blend"}, ctx, "a selection")) return false;
            if (sel.contains("axis")) {
                std::string a = sel["axis"].is_string() ? sel["axis"].get<std::string>() : "";
                if (a != "x" && a != "y" && a != "z") {
                    LoadContext::Scope sa(ctx, "axis");
                    return ctx.Fail("expected \"x\", \"y\" or \"z\"");
                }
                axis = a == "x" ? 0 : (a == "y" ? 1 : 2);
            }
            // When both limits are given, `below` is the one used.
            if (sel.contains("below")) {
                above = false;
                if (!Num(sel, "below", threshold, ctx)) return false;
            } else if (!Num(sel, "above", threshold, ctx)) {
                return false;
            }
            if (!Num(sel, "blend", blend, ctx, 0)) return false;
        }
        for (size_t k = 0; k < g.v.size(); ++k) {
            float d = above ? g.v[k][axis] - threshold : threshold - g.v[k][axis];
            // The weight rises from 0 at the threshold to 1 at `blend` beyond it: above 0.5 with
            // blend 0.2, a vertex at 0.6 moves half way. With blend 0 the step is sharp and a
            // vertex exactly on the threshold moves fully.
            float w = d < 0 ? 0.0f : (blend > 0 ? std::min(1.0f, d / blend) : 1.0f);
            // Vertices outside the selection keep their entries, so in a group the offsets a part
            // brought under the same name survive there.
            if (w <= 0) continue;
            // The scale works around the pivot and the offset is added after it, unscaled.
            Vector3 moved = pivot + Vector3::Scale(g.v[k] - pivot, scale) + offset;
            out.dv[k] = (moved - g.v[k]) * w;
        }
    }
    return true;
}

// Builds one recipe into g, which must come in empty. The order matters: blend shapes compare with
// the untouched shape, and the placement at the end carries their offsets along.
bool BuildRecipe(const nlohmann::json& j, LoadContext& ctx, Geo& g) {
    if (!j.is_object()) return ctx.Fail("expected a mesh recipe object, found " + JsonTypeName(j));
    if (!j.contains("shape") || !j["shape"].is_string()) {
        LoadContext::Scope s(ctx, "shape");
        return ctx.Fail(std::string("a recipe needs a \"shape\": ") + kShapes);
    }
    std::string shape = j["shape"].get<std::string>();
    nlohmann::json keys = ShapeKeys(j);
    if (shape == "group") {
        // With the common keys removed nothing may be left, as a group has no parameters of its
        // own.
        if (!Allowed(keys, {}, ctx, "a group")) return false;
        LoadContext::Scope s(ctx, "parts");
        if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty())
            return ctx.Fail("a group needs a non-empty list of parts");
        for (size_t i = 0; i < j["parts"].size(); ++i) {
            LoadContext::Scope si(ctx, std::to_string(i));
            Geo part;
            // A part is a complete recipe with its own colour, submesh and placement; the group's
            // settings are applied on top of them afterwards.
            if (!BuildRecipe(j["parts"][i], ctx, part)) return false;
            g.Append(part);
        }
    } else {
        if (j.contains("parts")) {
            LoadContext::Scope s(ctx, "parts");
            return ctx.Fail("only a group has parts");
        }
        if (!BuildShape(shape, keys, ctx, g)) return false;
    }
    if (j.contains("blendShapes") && !ApplyBlendShapes(j["blendShapes"], shape, keys, ctx, g)) return false;

    Vector2 uvScale = Vector2::one, uvOffset = Vector2::zero;
    if (!Val(j, "uvScale", uvScale, ctx) || !Val(j, "uvOffset", uvOffset, ctx)) return false;
    // A coordinate of 0.5 with scale 2 and offset 0.1 becomes 1.1.
    for (auto& t : g.uv) t = t * uvScale + uvOffset;
    if (j.contains("color")) {
        Color c;
        if (!Val(j, "color", c, ctx)) return false;
        if (!g.colored) g.c.assign(g.v.size(), Color::white);
        g.colored = true;
        // Colours multiply, so a group's colour tints its parts: a part's red of 0.5 under a
        // group's 0.5 ends as 0.25.
        for (auto& vc : g.c) vc = vc * c;
    }
    int sub = -1;
    if (!Int(j, "submesh", sub, ctx, 0, 15)) return false;
    // On a group this replaces whatever its parts chose; without the key their numbers stay.
    if (sub >= 0) std::fill(g.triSub.begin(), g.triSub.end(), sub);

    Vector3 pos = Vector3::zero, scale = Vector3::one;
    Quaternion rot = Quaternion::identity();
    if (!Val(j, "position", pos, ctx) || !Val(j, "rotation", rot, ctx)) return false;
    // A single number scales evenly; other forms are read as a vector.
    if (j.contains("scale") && j["scale"].is_number()) {
        float sc = j["scale"].get<float>();
        scale = {sc, sc, sc};
    } else if (!Val(j, "scale", scale, ctx)) {
        return false;
    }
    // Skipping the identity spares the matrix inverse and keeps the values free of rounding.
    if (pos != Vector3::zero || rot != Quaternion::identity() || scale != Vector3::one)
        g.Transform(Matrix4x4::TRS(pos, rot, scale));
    return true;
}

}  // namespace

// The direct calls below do without the recipes' range checks; the generators raise too small
// segment counts themselves. Each Geo needs a name, since ToMesh takes it by reference and empties
// it.
Mesh MeshBuilder::Box(Vector3 size) { auto g = BoxGeo(size); return ToMesh(g); }
Mesh MeshBuilder::Plane(Vector2 size, int subdivisions) { auto g = PlaneGeo(size, subdivisions); return ToMesh(g); }
Mesh MeshBuilder::Quad(Vector2 size) { auto g = QuadGeo(size); return ToMesh(g); }
Mesh MeshBuilder::Cylinder(float r, float h, int seg, bool caps) { auto g = CylinderGeo(r, h, seg, caps); return ToMesh(g); }
Mesh MeshBuilder::Cone(float r, float h, int seg) { auto g = ConeGeo(r, h, seg); return ToMesh(g); }
Mesh MeshBuilder::Sphere(float r, int seg, int rings) { auto g = SphereGeo(r, seg, rings); return ToMesh(g); }
Mesh MeshBuilder::Capsule(float r, float h, int seg, int rings) { auto g = CapsuleGeo(r, h, seg, rings); return ToMesh(g); }
Mesh MeshBuilder::Torus(float r, float tube, int seg, int sides) { auto g = TorusGeo(r, tube, seg, sides); return ToMesh(g); }
Mesh MeshBuilder::Lathe(const std::vector<Vector2>& p, int seg, bool smooth, bool caps) {
    auto g = LatheGeo(p, seg, smooth, caps);
    return ToMesh(g);
}
Mesh MeshBuilder::Extrude(const std::vector<Vector2>& outline, float depth) {
    auto g = ExtrudeGeo(outline, depth);
    return ToMesh(g);
}

namespace {
// Recipes of the files read ahead, built on a worker from its own parse of the file's text and
// found again by file and JSON pointer. One is taken only while the recipe its loader meets there
// equals the one built: a file changed since is built in place as before.
struct PreparedRecipe {
    nlohmann::json recipe;
    Geo geo;
};

struct Prepared {
    std::mutex mutex;
    // Results waiting to be taken, by the key from PlaceOf; an entry leaves the table when its
    // loader asks for it.
    std::unordered_map<std::string, PreparedRecipe> byPlace;
    std::unordered_set<std::string> met;  // built by their loaders first: not worth building ahead
};
Prepared& Ahead() {
    static Prepared p;
    return p;
}

// Both sides must form the key alike: a build is found only if the file name given to
// PrepareRecipes is the one in the loader's context.
std::string PlaceOf(const std::string& file, const std::string& pointer) { return file + " " + pointer; }

// Recipes stand as fields of components (objects with a "type"): an object with a "shape".
void FindRecipes(const nlohmann::json& j, LoadContext& where, std::vector<std::pair<std::string, const nlohmann::json*>>& out) {
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(where, std::to_string(i));
            FindRecipes(j[i], where, out);
        }
        return;
    }
    if (!j.is_object()) return;
    const bool component = j.contains("type");
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(where, it.key());
        // A recipe that is found is not searched further, so a group counts once and its parts are
        // not built separately.
        if (component && it.value().is_object() && it.value().contains("shape")) out.emplace_back(where.pointer(), &it.value());
        else FindRecipes(it.value(), where, out);
    }
}

// Runs away from the loader, so failures are dropped here: the loader finds no build, does the
// work itself and reports the error in its own context. Only Geo is made, because a Mesh would
// draw its id from a counter that has no lock.
void BuildAhead(const std::string& file, const std::string& text) {
    nlohmann::json doc;
    std::string error;
    if (!ContentJson::Parse(text, file, doc, error)) return;
    LoadContext where;
    std::vector<std::pair<std::string, const nlohmann::json*>> recipes;
    FindRecipes(doc, where, recipes);
    Prepared& p = Ahead();
    for (const auto& [pointer, recipe] : recipes) {
        const std::string place = PlaceOf(file, pointer);
        {
            // The first look saves building what a loader has already made. The lock is released
            // during the build so that loaders need not wait for it.
            std::lock_guard lock(p.mutex);
            if (p.met.count(place)) continue;
        }
        LoadContext ctx;
        PreparedRecipe built;
        if (!BuildRecipe(*recipe, ctx, built.geo)) continue;
        built.recipe = *recipe;
        std::lock_guard lock(p.mutex);
        // Looks again, since the loader may have come by during the build; the result is then
        // thrown away.
        if (!p.met.count(place)) p.byPlace[place] = std::move(built);
    }
}

// The geometry built ahead for the recipe its loader meets at ctx's place, when there is one;
// false leaves the building to the caller.
bool TakePrepared(const nlohmann::json& recipe, const LoadContext& ctx, Geo& out) {
    Prepared& p = Ahead();
    const std::string place = PlaceOf(ctx.file, ctx.pointer());
    PreparedRecipe found;
    {
        std::lock_guard lock(p.mutex);
        auto it = p.byPlace.find(place);
        if (it == p.byPlace.end()) {
            // Tells a worker that is still to come, or is building just now, that its result is no
            // longer wanted.
            p.met.insert(place);
            return false;
        }
        // The entry is moved out under the lock, so the possibly long comparison below can run
        // without it. A build that does not match is dropped.
        found = std::move(it->second);
        p.byPlace.erase(it);
    }
    if (!(found.recipe == recipe)) return false;
    out = std::move(found.geo);
    return true;
}
}  // namespace

// Returns an empty function when the text cannot contain a recipe, so test the result before
// calling it. The strings are captured by value because the call may come after the caller's own
// are gone.
std::function<void()> MeshBuilder::PrepareRecipes(const std::string& file, const std::string& text) {
    if (text.find("\"shape\"") == std::string::npos) return {};
    return [file, text] { BuildAhead(file, text); };
}

std::shared_ptr<Mesh> MeshBuilder::FromRecipe(const nlohmann::json& recipe, LoadContext& ctx) {
    Geo g;
    // Recipes with a build ready skip BuildRecipe; the others are built here, and a failure leaves
    // its message in ctx.
    if (!TakePrepared(recipe, ctx, g) && !BuildRecipe(recipe, ctx, g)) return nullptr;
    auto mesh = std::make_shared<Mesh>(ToMesh(g));
    // Without a name in the recipe the mesh stays unnamed here; Mesh::Load then fills in the name
    // it was loaded under.
    if (recipe.contains("name") && recipe["name"].is_string()) mesh->name = recipe["name"].get<std::string>();
    return mesh;
}

// A parse error arrives in its own string, as it happens before a recipe is read; later errors
// come from ctx. `error` may be null.
std::shared_ptr<Mesh> MeshBuilder::FromRecipeText(const std::string& json, std::string* error) {
    LoadContext ctx;
    ctx.file = "(recipe)";
    nlohmann::json j;
    if (std::string parseError; !ContentJson::Parse(json, ctx.file, j, parseError)) {
        if (error) *error = parseError;
        return nullptr;
    }
    auto m = FromRecipe(j, ctx);
    if (!m && error) *error = ctx.error;
    return m;
}
