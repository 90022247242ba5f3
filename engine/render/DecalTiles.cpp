/*
 * Sorts decal marks into small screen tiles, so that the marks touching a tile can be looked up
 * directly. ScreenRect turns a box into the pixel rectangle and corners that Add stores; Bin then
 * builds a table of start and count per tile, a list of mark entries and the runs of tiles in use.
 * For a new set of marks, call Clear, then Add for each mark, then Bin. Clear leaves the last
 * binned copies alone, because Bin compares against them to skip unchanged input.
 */
#include "engine/render/DecalTiles.h"

#include <algorithm>
#include <cmath>

// Tiles are 2, 4 or 8 pixels wide. The limit matters to Bin, which packs offsets from 0 to the
// tile size into 4 bits each; 16 would not fit.
DecalTiles::DecalTiles(int tileShift) : shift_(std::clamp(tileShift, 1, 3)) {}

// Each mark takes 16 floats, 12 for the rows and 4 for the colour. The rectangle's upper bounds
// are exclusive. corners, when given, holds eight x, y pairs; marks without them take no room in
// corners_.
void DecalTiles::Add(const float rows[12], const Color& colour, int x0, int y0, int x1, int y1, const float* corners) {
    marks_.insert(marks_.end(), rows, rows + 12);
    marks_.insert(marks_.end(), {colour.r, colour.g, colour.b, colour.a});
    rects_.push_back({x0, y0, x1, y1});
    hasCorners_.push_back(corners != nullptr);
    if (corners) corners_.insert(corners_.end(), corners, corners + 16);
}

// Appends the outline's edges and returns their number. An edge is an outward unit normal and an
// offset, so that normal · point + offset is the distance in pixels, positive outside. The edge
// from (0, 0) to (4, 0) has normal (0, -1), which puts (2, -3) at distance 3.
uint32_t DecalTiles::AddOutline(const float c[16]) {
    // The convex hull by the monotone chain: lower then upper, anticlockwise (y up).
    std::array<Vector2, 8> p;
    for (int i = 0; i < 8; ++i) p[size_t(i)] = {c[2 * i], c[2 * i + 1]};
    std::sort(p.begin(), p.end(), [](const Vector2& a, const Vector2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::array<Vector2, 16> hull;
    size_t k = 0;
    // Points that turn clockwise, lie on a line or repeat are dropped, leaving no edges of zero
    // length between them.
    for (size_t i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // Starts at the second last point, as the last one ends the lower chain; lower protects that
    // chain from being popped. The walk ends on the first point again, so the hull is closed and a
    // triangle has k = 4.
    for (size_t i = 7, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    if (k < 4) return 0;  // a point or a line: keep the whole rectangle
    uint32_t n = 0;
    for (size_t i = 0; i + 1 < k; ++i) {
        Vector2 d = hull[i + 1] - hull[i];
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len <= 0) continue;
        Vector2 out(d.y / len, -d.x / len);
        edges_.insert(edges_.end(), {out.x, out.y, -(out.x * hull[i].x + out.y * hull[i].y)});
        ++n;
    }
    return n;
}

void DecalTiles::Clear() {
    marks_.clear();
    rects_.clear();
    corners_.clear();
    hasCorners_.clear();
}

// Calls f for the tiles a mark may touch. Both passes of Bin use it, so their counts and
// placements agree. Tile indices are not clamped: the rectangle must fit the size given to Bin.
template <class F> void DecalTiles::ForTiles(uint32_t n, F&& f) const {
    const auto& r = rects_[n];
    const auto& o = outlines_[n];
    const float size = float(1 << shift_);
    for (int ty = r[1] >> shift_; ty <= (r[3] - 1) >> shift_; ++ty)
        for (int tx = r[0] >> shift_; tx <= (r[2] - 1) >> shift_; ++tx) {
            // Left out when wholly more than a pixel outside one of the outline's edges.
            bool outside = false;
            float x0 = float(tx << shift_), y0 = float(ty << shift_);
            for (uint32_t e = o[0]; e < o[0] + o[1] && !outside; ++e) {
                const float* q = &edges_[size_t(e) * 3];
                // The distance at the tile corner lying deepest inside the edge. For the edge x =
                // 5 with normal (1, 0), a tile starting at x = 8 gives 3 and is left out, while
                // one starting at 4 gives -1 and stays.
                float nearest = q[0] * x0 + q[1] * y0 + std::min(q[0], 0.0f) * size + std::min(q[1], 0.0f) * size + q[2];
                outside = nearest > 1.0f;
            }
            if (!outside) f(tx, ty);
        }
}

// A counting sort: count each tile's marks, turn the counts into starts, then place the marks.
bool DecalTiles::Bin(int width, int height) {
    // Marks and cameras mostly keep still: then the lists of the last frame still hold.
    if (width == binnedWidth_ && height == binnedHeight_ && rects_ == binnedRects_ && marks_ == binnedMarks_ &&
        hasCorners_ == binnedHasCorners_ && corners_ == binnedCorners_)
        return false;
    // These copies are what the next call compares against; outlines need none, as they derive
    // from the corners.
    binnedWidth_ = width;
    binnedHeight_ = height;
    binnedRects_ = rects_;
    binnedMarks_ = marks_;
    binnedCorners_ = corners_;
    binnedHasCorners_ = hasCorners_;
    outlines_.clear();
    edges_.clear();
    for (size_t n = 0, c = 0; n < rects_.size(); ++n) {
        uint32_t first = uint32_t(edges_.size() / 3);
        // c advances only for marks that have corners, in step with how Add packs them. The others
        // get no edges and keep their whole rectangle.
        outlines_.push_back({first, hasCorners_[n] ? AddOutline(&corners_[16 * c++]) : 0});
    }
    const int size = 1 << shift_;
    // Rounded up, so a partly covered tile at the border counts too.
    tilesX_ = (width + size - 1) >> shift_;
    int tilesY = (height + size - 1) >> shift_;
    table_.assign(size_t(tilesX_ * tilesY) * 2, 0);
    for (uint32_t n = 0; n < rects_.size(); ++n) ForTiles(n, [&](int tx, int ty) { ++table_[size_t(ty * tilesX_ + tx) * 2 + 1]; });
    uint32_t total = 0;
    // Counts 2, 0, 3 become starts 0, 2, 2 with a total of 5. The count returns to zero to serve
    // as the write position in the next pass.
    for (size_t i = 0; i < table_.size(); i += 2) {
        table_[i] = total;
        total += table_[i + 1];
        table_[i + 1] = 0;
    }
    list_.resize(size_t(total) * 2);
    auto local = [&](int v, int base) { return uint32_t(std::clamp(v - base, 0, size)); };
    // Going through the marks in index order keeps each tile's entries in the order they were
    // added.
    for (uint32_t n = 0; n < rects_.size(); ++n) {
        const auto& r = rects_[n];
        ForTiles(n, [&](int tx, int ty) {
            uint32_t* e = &table_[size_t(ty * tilesX_ + tx) * 2];
            int bx = tx << shift_, by = ty << shift_;
            size_t at = size_t(e[0] + e[1]++) * 2;
            list_[at] = n;
            // The rectangle relative to the tile, 4 bits a side. With 4 pixel tiles, x 6 to 20 and
            // y 0 to 3 seen from the tile at (4, 0) give 2, 0, 4, 3, packed as 0x3402.
            list_[at + 1] = local(r[0], bx) | local(r[1], by) << 4 | local(r[2], bx) << 8 | local(r[3], by) << 12;
        });
    }
    // Neighbouring used tiles in a row merge into one rectangle, clipped to the screen: 4 pixel
    // tiles 2 to 4 span x 8 to 20.
    runs_.clear();
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX_;) {
            if (!table_[size_t(ty * tilesX_ + tx) * 2 + 1]) {
                ++tx;
                continue;
            }
            int end = tx + 1;
            while (end < tilesX_ && table_[size_t(ty * tilesX_ + end) * 2 + 1]) ++end;
            runs_.insert(runs_.end(), {float(tx << shift_), float(ty << shift_), float(std::min(end << shift_, width)),
                                       float(std::min((ty + 1) << shift_, height))});
            tx = end;
        }
    return true;
}

bool DecalTiles::ScreenRect(const Matrix4x4& m, float nearClip, int w, int h, std::array<int, 4>& rect, float* corners) {
    // The box's corners on screen: its centre and half axes in clip space, combined.
    Vector4 c = m.GetColumn(3), ax = m.GetColumn(0) * 0.5f, ay = m.GetColumn(1) * 0.5f, az = m.GetColumn(2) * 0.5f;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    // The bits of k choose the sign of each half axis: k = 5 takes +ax, -ay, +az.
    for (int k = 0; k < 8; ++k) {
        Vector4 q = c + ((k & 1) ? ax : -ax) + ((k & 2) ? ay : -ay) + ((k & 4) ? az : -az);
        // Dividing by a w near or below zero would throw the corner far off or mirror it. On
        // false, rect is not set and corners may be partly filled.
        if (q.w <= nearClip * 0.5f) return false;
        float x = (q.x / q.w * 0.5f + 0.5f) * float(w), y = (q.y / q.w * 0.5f + 0.5f) * float(h);
        if (corners) corners[2 * k] = x, corners[2 * k + 1] = y;
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    }
    // Whole pixels the box may touch, a pixel wider each way.
    rect = {std::max(0, int(std::floor(lo[0])) - 1), std::max(0, int(std::floor(lo[1])) - 1),
            std::min(w, int(std::ceil(hi[0])) + 1), std::min(h, int(std::ceil(hi[1])) + 1)};
    // Also true for a box off screen, whose rectangle then comes out empty or inverted.
    return true;
}
