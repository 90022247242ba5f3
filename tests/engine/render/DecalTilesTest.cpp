#include "engine/render/DecalTiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// One entry of a tile: the mark's number and its rectangle inside the tile.
struct Entry {
    uint32_t mark;
    int x0, y0, x1, y1;
    bool operator==(const Entry& o) const { return mark == o.mark && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

std::vector<Entry> TileEntries(const DecalTiles& t, int tx, int ty) {
    const auto& table = t.table();
    size_t i = size_t(ty * t.tilesX() + tx) * 2;
    std::vector<Entry> out;
    for (uint32_t k = 0; k < table[i + 1]; ++k) {
        uint32_t at = (table[i] + k) * 2, r = t.list()[at + 1];
        out.push_back({t.list()[at], int(r & 15), int(r >> 4 & 15), int(r >> 8 & 15), int(r >> 12 & 15)});
    }
    return out;
}

struct Case {
    std::string name;
    int width, height;
    std::vector<std::array<int, 4>> marks;  // x0, y0, x1, y1
    // Expected entries of the tiles that have any; all others must be empty.
    std::vector<std::pair<std::array<int, 2>, std::vector<Entry>>> tiles;
    int shift = 3;  // tiles of 8 pixels
};

class DecalTileBinning : public ::testing::TestWithParam<Case> {};

TEST_P(DecalTileBinning, EveryMarkIsListedInEachTileItReachesWithItsRectangleThere) {
    const Case& c = GetParam();
    DecalTiles t(c.shift);
    const float rows[12] = {};
    for (auto& m : c.marks) t.Add(rows, Color(1, 1, 1, 1), m[0], m[1], m[2], m[3]);
    t.Bin(c.width, c.height);
    int size = 1 << c.shift, tilesX = (c.width + size - 1) / size, tilesY = (c.height + size - 1) / size;
    ASSERT_EQ(t.tilesX(), tilesX);
    ASSERT_EQ(t.table().size(), size_t(tilesX * tilesY) * 2);
    EXPECT_EQ(t.marks().size(), c.marks.size() * 16);
    size_t listed = 0;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            std::vector<Entry> want;
            for (auto& [at, entries] : c.tiles)
                if (at[0] == tx && at[1] == ty) want = entries;
            EXPECT_EQ(TileEntries(t, tx, ty), want) << "tile " << tx << "," << ty;
            listed += want.size();
        }
    EXPECT_EQ(t.list().size(), listed * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DecalTileBinning,
    ::testing::Values(
        Case{"InsideOneTile", 16, 16, {{9, 1, 12, 5}}, {{{1, 0}, {{0, 1, 1, 4, 5}}}}},
        Case{"AcrossFourTiles", 16, 16, {{6, 5, 10, 11}},
             {{{0, 0}, {{0, 6, 5, 8, 8}}}, {{1, 0}, {{0, 0, 5, 2, 8}}}, {{0, 1}, {{0, 6, 0, 8, 3}}}, {{1, 1}, {{0, 0, 0, 2, 3}}}}},
        Case{"MarksKeepTheirOrderInATile", 8, 8, {{0, 0, 8, 8}, {2, 2, 3, 3}, {1, 0, 2, 8}},
             {{{0, 0}, {{0, 0, 0, 8, 8}, {1, 2, 2, 3, 3}, {2, 1, 0, 2, 8}}}}},
        Case{"ATargetThatIsNotWholeTiles", 20, 10, {{17, 9, 20, 10}}, {{{2, 1}, {{0, 1, 1, 4, 2}}}}},
        Case{"NoMarks", 24, 8, {}, {}},
        Case{"FourPixelTiles", 8, 8, {{3, 1, 6, 7}},
             {{{0, 0}, {{0, 3, 1, 4, 4}}}, {{1, 0}, {{0, 0, 1, 2, 4}}}, {{0, 1}, {{0, 3, 0, 4, 3}}}, {{1, 1}, {{0, 0, 0, 2, 3}}}},
             2}),
    [](const auto& info) { return info.param.name; });

TEST(DecalTiles, ClearForgetsTheMarksAndABinAfterItListsNone) {
    DecalTiles t(3);
    const float rows[12] = {};
    t.Add(rows, Color(1, 0, 0, 1), 0, 0, 4, 4);
    EXPECT_FALSE(t.empty());
    t.Clear();
    EXPECT_TRUE(t.empty());
    t.Bin(8, 8);
    EXPECT_TRUE(t.list().empty());
    EXPECT_EQ(t.table(), (std::vector<uint32_t>{0, 0}));
}

TEST(DecalTiles, BinningTheSameMarksAgainKeepsTheListsAndAnyChangeBinsAnew) {
    DecalTiles t;
    float rows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    auto fill = [&](Color c, int x1) {
        t.Clear();
        t.Add(rows, c, 0, 0, x1, 4);
    };
    fill(Color(1, 0, 0, 1), 4);
    EXPECT_TRUE(t.Bin(16, 16));
    std::vector<uint32_t> list = t.list();
    fill(Color(1, 0, 0, 1), 4);
    EXPECT_FALSE(t.Bin(16, 16));
    EXPECT_EQ(t.list(), list);
    fill(Color(0, 1, 0, 1), 4);
    EXPECT_TRUE(t.Bin(16, 16)) << "a new colour";
    fill(Color(0, 1, 0, 1), 12);
    EXPECT_TRUE(t.Bin(16, 16)) << "a wider rectangle";
    EXPECT_NE(t.list(), list);
    fill(Color(0, 1, 0, 1), 12);
    EXPECT_TRUE(t.Bin(32, 16)) << "a wider target";
    EXPECT_EQ(t.table().size(), size_t(32 / 4 * 16 / 4) * 2);
}

TEST(DecalTiles, ThePassDrawsOverEachRunOfTilesWithMarksCutToTheTarget) {
    DecalTiles t;  // tiles of 4 pixels
    const float rows[12] = {};
    // A 14 x 8 target: tiles 0..3 across (the last 2 pixels wide), 0..1 down.
    t.Add(rows, Color(1, 1, 1, 1), 1, 1, 6, 3);    // tiles 0 and 1 of row 0
    t.Add(rows, Color(1, 1, 1, 1), 13, 2, 14, 3);  // tile 3 of row 0
    t.Add(rows, Color(1, 1, 1, 1), 5, 5, 7, 8);    // tile 1 of row 1
    t.Bin(14, 8);
    EXPECT_EQ(t.runs(), (std::vector<float>{0, 0, 8, 4, 12, 0, 14, 4, 4, 4, 8, 8}));
    t.Clear();
    t.Bin(14, 8);
    EXPECT_TRUE(t.runs().empty());
}

TEST(DecalTiles, TilesOfTheRectangleThatTheBoxOutlineMissesAreLeftOut) {
    // A box seen corner on: a diamond over a 32 x 32 target, its eight corners in pairs.
    const float diamond[16] = {16, 0, 32, 16, 16, 32, 0, 16, 16, 0, 32, 16, 16, 32, 0, 16};
    const float rows[12] = {};
    DecalTiles t;  // tiles of 4 pixels
    t.Add(rows, Color(1, 1, 1, 1), 0, 0, 32, 32, diamond);
    t.Bin(32, 32);
    auto listed = [&](int tx, int ty) { return !TileEntries(t, tx, ty).empty(); };
    struct Tile {
        int x, y;
        bool in;
    };
    for (Tile k : {Tile{0, 0, false}, Tile{7, 0, false}, Tile{0, 7, false}, Tile{7, 7, false}, Tile{0, 1, false},
                   Tile{1, 1, true}, Tile{3, 0, true}, Tile{4, 0, true}, Tile{3, 3, true}, Tile{0, 3, true}, Tile{7, 4, true}})
        EXPECT_EQ(listed(k.x, k.y), k.in) << "tile " << k.x << "," << k.y;
    // Without its corners the mark keeps every tile of its rectangle.
    t.Clear();
    t.Add(rows, Color(1, 1, 1, 1), 0, 0, 32, 32);
    t.Bin(32, 32);
    EXPECT_TRUE(listed(0, 0));
    EXPECT_EQ(t.list().size(), size_t(64) * 2);
}

// A unit box a few metres in front of a camera, and the same box reaching behind it.
TEST(DecalTiles, AScreenRectCoversTheBoxAndNoneExistsForABoxBehindTheCamera) {
    Matrix4x4 proj = Matrix4x4::Perspective(60, 2, 0.1f, 100);
    Matrix4x4 view = Matrix4x4::LookAt(Vector3(0, 0, 0), Vector3(0, 0, 1));
    std::array<int, 4> r{};
    Matrix4x4 ahead = proj * view * Matrix4x4::TRS(Vector3(0, 0, 5), Quaternion::identity(), Vector3(1, 1, 1));
    ASSERT_TRUE(DecalTiles::ScreenRect(ahead, 0.1f, 200, 100, r));
    // Centred, and as wide as the near face seen from 4.5 m (plus a pixel each way).
    EXPECT_EQ(r[0] + r[2], 200);
    EXPECT_EQ(r[1] + r[3], 100);
    float half = 0.5f / 4.5f / std::tan(Mathf::Deg2Rad * 30) * 50;
    EXPECT_NEAR(r[3] - r[1], 2 * half + 2, 2);
    Matrix4x4 across = proj * view * Matrix4x4::TRS(Vector3(0, 0, 0.2f), Quaternion::identity(), Vector3(1, 1, 1));
    EXPECT_FALSE(DecalTiles::ScreenRect(across, 0.1f, 200, 100, r));
    // Off to the side: cut to the target, so empty.
    Matrix4x4 aside = proj * view * Matrix4x4::TRS(Vector3(40, 0, 5), Quaternion::identity(), Vector3(1, 1, 1));
    ASSERT_TRUE(DecalTiles::ScreenRect(aside, 0.1f, 200, 100, r));
    EXPECT_TRUE(r[2] <= r[0] || r[3] <= r[1]);
}

}  // namespace
