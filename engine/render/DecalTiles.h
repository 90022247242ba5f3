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
    // Tiles of 4 pixels a side: the software rasterizer shades 4 x 4 blocks, and a block whose
    // pixels share one list runs the pass's loop no longer than its own marks need.
    static constexpr int kTileShift = 2;

    // Tiles of 2^tileShift pixels a side, 1 to 3 (so a mark's rectangle in a tile fits in 4 bits a side).
    explicit DecalTiles(int tileShift = kTileShift);

    // A mark: the world-to-box matrix's first three rows, its colour, and the whole pixels
    // [x0, x1) x [y0, y1) it may touch. `corners`, when given, are the box's eight corners on
    // screen (x, y in pixels): tiles of the rectangle that the box's outline on screen does not
    // reach (within a pixel) are then left out of the lists.
    void Add(const float worldToBoxRows[12], const Color& colour, int x0, int y0, int x1, int y1, const float* corners = nullptr);
    // Sorts the marks added since the last Clear into the tiles of a width x height target; false
    // (the lists left as they were) when the marks and the target are those of the last Bin.
    bool Bin(int width, int height);
    void Clear();

    bool empty() const { return rects_.empty(); }
    int count() const { return int(rects_.size()); }
    int tilesX() const { return tilesX_; }
    int tileShift() const { return shift_; }
    // Four texels a mark: three matrix rows and the colour.
    const std::vector<float>& marks() const { return marks_; }
    // Per tile: the first entry in `list` and the number of entries.
    const std::vector<uint32_t>& table() const { return table_; }
    // Per entry: the mark's number, then its rectangle within the tile as four 4-bit fields
    // (x0, y0, x1, y1 from the tile's corner).
    const std::vector<uint32_t>& list() const { return list_; }
    // The pixels the pass draws over: for each row of tiles, each run of neighbouring tiles that
    // list any mark, as x0, y0, x1, y1 (cut to the target). Tiles without marks are not drawn.
    const std::vector<float>& runs() const { return runs_; }

    // The pixels [x0, x1) x [y0, y1) a decal box covers on a width x height target, a pixel wider
    // each way and cut to the target (so possibly empty); false when a corner lies behind
    // `nearClip`, where the box reaches behind the camera and has no rectangle.
    // `clip` is the view-projection times the box-to-world matrix.
    // `corners`, when given, receives the eight corners on screen (16 floats).
    static bool ScreenRect(const Matrix4x4& clip, float nearClip, int width, int height, std::array<int, 4>& rect,
                           float* corners = nullptr);

private:
    // The tiles of mark n's rectangle that its outline reaches.
    template <class F> void ForTiles(uint32_t n, F&& f) const;
    // Outward edges (unit normal x, y and offset: n.p + c is the distance outside) of the convex
    // outline of eight points, into edges_; their number (0 when the points enclose no area).
    uint32_t AddOutline(const float corners[16]);

    int shift_;
    std::vector<float> marks_, binnedMarks_;
    std::vector<std::array<int, 4>> rects_, binnedRects_;
    // Per mark: its corners on screen (16 floats) or none, as added; outlines are worked out from
    // them only when the lists are made again.
    std::vector<float> corners_, binnedCorners_;
    std::vector<uint8_t> hasCorners_, binnedHasCorners_;
    // Per mark: its first edge in edges_ and how many (none: the whole rectangle).
    std::vector<std::array<uint32_t, 2>> outlines_;
    std::vector<float> edges_;
    std::vector<uint32_t> table_, list_;
    std::vector<float> runs_;
    int tilesX_ = 0, binnedWidth_ = -1, binnedHeight_ = -1;
};
