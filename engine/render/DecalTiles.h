#pragma once
// The screen split into square tiles, each listing the decal marks whose screen rectangle
// reaches into it: what the tiled decal pass reads, so that a pixel tests only the marks of its
// own tile. No GL here; the renderer uploads the three lists as they are.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class DecalTiles {
public:
    static constexpr int kTileSize = 8;  // pixels; a mark's rectangle inside a tile fits in 4 bits a side

    // A mark: the world-to-box matrix's first three rows, its colour, and the whole pixels
    // [x0, x1) x [y0, y1) it may touch.
    void Add(const float worldToBoxRows[12], const Color& colour, int x0, int y0, int x1, int y1);
    // Sorts the marks added since the last Clear into the tiles of a width x height target.
    void Bin(int width, int height);
    void Clear();

    bool empty() const { return rects_.empty(); }
    int count() const { return int(rects_.size()); }
    int tilesX() const { return tilesX_; }
    // Four texels a mark: three matrix rows and the colour.
    const std::vector<float>& marks() const { return marks_; }
    // Per tile: the first entry in `list` and the number of entries.
    const std::vector<uint32_t>& table() const { return table_; }
    // Per entry: the mark's number, then its rectangle within the tile as four 4-bit fields
    // (x0, y0, x1, y1 from the tile's corner).
    const std::vector<uint32_t>& list() const { return list_; }

    // The pixels [x0, x1) x [y0, y1) a decal box covers on a width x height target, a pixel wider
    // each way and cut to the target (so possibly empty); false when a corner lies behind
    // `nearClip`, where the box reaches behind the camera and has no rectangle.
    // `clip` is the view-projection times the box-to-world matrix.
    static bool ScreenRect(const Matrix4x4& clip, float nearClip, int width, int height, std::array<int, 4>& rect);

private:
    template <class F> static void ForTiles(const std::array<int, 4>& r, F&& f);

    std::vector<float> marks_;
    std::vector<std::array<int, 4>> rects_;
    std::vector<uint32_t> table_, list_;
    int tilesX_ = 0;
};
