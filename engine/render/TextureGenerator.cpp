/*
 * Paints small images pixel by pixel from integer hashes and periodic noise. Each generator
 * allocates its Image, computes a colour for each pixel and stores it through Put, which clamps
 * and converts to bytes. Randomness comes only from Hash01 and PeriodicNoise, fed with coordinates
 * and a seed, so no state is kept between calls and equal parameters give equal pictures. Sizes
 * must be at least 1, since pixel positions are divided by them.
 */
#include "engine/render/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// Keeps 24 bits because a float holds every integer of that size exactly. The result runs from 0
// to 1 with both ends included.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) { return float(Hash(x, y, seed) & 0xffffffu) / float(0xffffff); }

// Value noise that repeats every `period` cells, so textures tile.
float PeriodicNoise(float x, float y, int period, uint32_t seed) {
    period = std::max(1, period);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Wraps cell coordinates into 0..period-1, so the last cell blends into the first. The extra
    // addition handles negatives, where % keeps the sign: with period 4, cell -1 gives -1 + 4 = 3,
    // and cell 4 gives 0.
    auto at = [&](int cx, int cy) {
        return Hash01(uint32_t(((cx % period) + period) % period), uint32_t(((cy % period) + period) % period), seed);
    };
    // Smoothstep weights have zero slope at both cell edges, which hides creases where
    // neighbouring cells meet.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Clamping comes first because shaded colours can exceed 1 and would wrap around in a byte.
// Channels are rounded, so 0.5 becomes 128. Coordinates are not checked here; callers must keep
// them inside the image.
void Put(Image& img, int x, int y, Color c) {
    uint8_t* p = img.pixel(x, y);
    p[0] = uint8_t(std::lround(Mathf::Clamp01(c.r) * 255));
    p[1] = uint8_t(std::lround(Mathf::Clamp01(c.g) * 255));
    p[2] = uint8_t(std::lround(Mathf::Clamp01(c.b) * 255));
    p[3] = uint8_t(std::lround(Mathf::Clamp01(c.a) * 255));
}

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct Glyph {
    char ch;
    uint8_t rows[7];
};

// 5x7 capitals: each row's low five bits, the leftmost pixel in bit 4.
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {',', {0, 0, 0, 0, 12, 4, 8}},       {'!', {4, 4, 4, 4, 4, 0, 4}},
    {'?', {14, 17, 1, 2, 4, 0, 4}},      {'-', {0, 0, 0, 31, 0, 0, 0}},       {':', {0, 12, 12, 0, 12, 12, 0}},
    {'/', {1, 2, 2, 4, 8, 8, 16}},       {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'&', {12, 18, 20, 8, 21, 18, 13}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},     {'+', {0, 4, 4, 31, 4, 4, 0}},       {'$', {4, 15, 20, 14, 5, 30, 4}},
    {'#', {10, 10, 31, 10, 31, 10, 10}},
};

// Lower case shares the capitals' glyphs. Returns null for characters not in the table, the space
// among them.
const Glyph* FindGlyph(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (auto& g : kFont)
        if (g.ch == c) return &g;
    return nullptr;
}

}  // namespace

Image TextureGenerator::Solid(int size, Color c) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Put(img, x, y, c);
    return img;
}

Image TextureGenerator::Checker(int size, int cells, Color a, Color b) {
    Image img(size, size);
    cells = std::max(1, cells);
    // Integer division maps a pixel to its cell: with size 32 and 8 cells, x = 5 gives 40 / 32 =
    // 1. An odd sum of column and row takes `b`, so the top left cell is `a`.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Put(img, x, y, ((x * cells / size) + (y * cells / size)) % 2 ? b : a);
    return img;
}

Image TextureGenerator::Tiles(int size, int tiles, Color tile, Color alt, Color grout, int groutWidth, uint32_t seed) {
    Image img(size, size);
    tiles = std::max(1, tiles);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With size 32 and 4 tiles, x = 10 falls in tile 40 / 32 = 1 at offset 10 - 8 = 2.
            // Grout is drawn only at a tile's left and top; the next tile, or the next repeat of
            // the texture, closes the other two sides.
            int tx = x * tiles / size, ty = y * tiles / size;
            int lx = x - tx * size / tiles, ly = y - ty * size / tiles;
            if (lx < groutWidth || ly < groutWidth) {
                Put(img, x, y, grout);
                continue;
            }
            Color base = (tx + ty) % 2 ? alt : tile;
            // Hashed by tile, so it is constant across one tile (0.94 to 1.02), while the speck
            // below is hashed by pixel (0.97 to 1.03). The seed offset keeps the two patterns
            // unrelated.
            float vary = 0.94f + 0.08f * Hash01(uint32_t(tx), uint32_t(ty), seed);
            float speck = 0.97f + 0.06f * Hash01(uint32_t(x), uint32_t(y), seed + 7);
            Put(img, x, y, Shade(base, vary * speck));
        }
    return img;
}

Image TextureGenerator::Wood(int size, Color light, Color dark, int planks, float grain, uint32_t seed) {
    Image img(size, size);
    planks = std::max(1, planks);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With size 32 and 4 planks, y = 9 gives 36: plank 36 / 32 = 1, and fy = 4 / 32 =
            // 0.125 of the way down it.
            int plank = y * planks / size;
            float fx = float(x) / float(size), fy = float(y * planks % size) / float(size);
            // x spans exactly the noise period of 4, so the pattern meets itself at the left and
            // right edges. The plank number shifts both position and seed, giving planks different
            // figures.
            float warp = PeriodicNoise(fx * 4, fy * 2 + float(plank) * 3, 4, seed + uint32_t(plank));
            float rings = 0.5f + 0.5f * std::sin((fy * 6 + warp * 2.5f + float(plank) * 1.7f) * 6.2831853f);
            float fine = PeriodicNoise(fx * 32, fy * 2, 32, seed + 99);
            // LerpUnclamped needs a bounded weight, and a grain above 0.3 can push this sum past
            // 1.
            float t = Mathf::Clamp01(rings * 0.7f + fine * grain);
            Color c = Color::LerpUnclamped(light, dark, t);
            // For size 32 and 4 planks, y = 8 leaves remainder 0, a seam; y = 9 leaves 4, which is
            // not below 4.
            bool seam = (y * planks) % size < planks;  // the first row of every plank
            Put(img, x, y, seam ? Shade(dark, 0.7f) : c);
        }
    return img;
}

Image TextureGenerator::Metal(int size, Color base, float streaks, int scratches, uint32_t seed) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float row = PeriodicNoise(float(x) / float(size) * 2, float(y), 2, seed);
            float fine = Hash01(uint32_t(x), uint32_t(y), seed + 3);
            // Both noises are centred on zero so the average brightness stays near the base. With
            // streaks at 0.25, k lies between 0.85 and 1.15.
            float k = 1.0f + (row - 0.5f) * streaks + (fine - 0.5f) * 0.05f;
            Put(img, x, y, Shade(base, k));
        }
    for (int s = 0; s < scratches; ++s) {
        // The fixed second arguments 1 to 4 draw separate random numbers for one scratch: start x,
        // start y, angle and length.
        float x0 = Hash01(uint32_t(s), 1, seed) * float(size), y0 = Hash01(uint32_t(s), 2, seed) * float(size);
        float angle = Hash01(uint32_t(s), 3, seed) * 3.14159f;
        int len = int(float(size) * (0.1f + 0.3f * Hash01(uint32_t(s), 4, seed)));
        for (int i = 0; i < len; ++i) {
            // Wraps a scratch that leaves one edge back in at the opposite one, which keeps the
            // texture tileable and Put within bounds.
            int x = (int(x0 + std::cos(angle) * float(i)) % size + size) % size;
            int y = (int(y0 + std::sin(angle) * float(i)) % size + size) % size;
            Put(img, x, y, Shade(base, 1.25f));
        }
    }
    return img;
}

Image TextureGenerator::Noise(int size, Color a, Color b, float scale, int octaves, uint32_t seed) {
    Image img(size, size);
    // Rounded because only a whole number of cells can tile: a scale of 4.4 gives 4 cells.
    int period = std::max(1, int(std::lround(scale)));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = 0, amp = 1, norm = 0;
            for (int o = 0; o < std::max(1, octaves); ++o) {
                // Each octave doubles the cells and halves the strength. From period 4, three
                // octaves use 4, 8 and 16 cells with weights 1, 0.5 and 0.25; dividing by their
                // sum, 1.75, brings the result back to 0..1 for the unclamped lerp.
                int p = period << o;
                v += amp * PeriodicNoise(float(x) / float(size) * float(p), float(y) / float(size) * float(p), p, seed + uint32_t(o));
                norm += amp;
                amp *= 0.5f;
            }
            Put(img, x, y, Color::LerpUnclamped(a, b, v / norm));
        }
    return img;
}

Image TextureGenerator::Gradient(int size, Color bottom, Color top) {
    Image img(size, size);
    // Row 0 is the image's top, so the blend starts at `top` and reaches `bottom` in the last row.
    // A size of 1 would divide by zero and takes `top` instead.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            Put(img, x, y, Color::LerpUnclamped(top, bottom, size > 1 ? float(y) / float(size - 1) : 0.0f));
    return img;
}

Image TextureGenerator::Label(int width, int height, const std::string& text, Color ink, Color paper, int pixel) {
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Put(img, x, y, paper);
    pixel = std::max(1, pixel);
    // Starts with one empty line so that back() is valid before any character is read.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    int lineH = 8 * pixel;
    // A line is 7 glyph rows plus 1 of spacing; adding `pixel` discounts the spacing after the
    // last line. One line at pixel 1 in height 16 starts at (16 - 8 + 1) / 2 = 4.
    int top = (height - int(lines.size()) * lineH + pixel) / 2;
    for (size_t l = 0; l < lines.size(); ++l) {
        // Characters advance 6 columns, 5 of glyph and 1 of gap, with the final gap dropped: "AB"
        // at pixel 1 is 11 wide.
        int lineW = int(lines[l].size()) * 6 * pixel - pixel;
        int left = (width - lineW) / 2;
        for (size_t i = 0; i < lines[l].size(); ++i) {
            const Glyph* g = FindGlyph(lines[l][i]);
            if (!g) continue;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c) {
                    // A row value of 14 is binary 01110, so columns 1 to 3 are inked.
                    if (!(g->rows[r] & (1 << (4 - c)))) continue;
                    for (int py = 0; py < pixel; ++py)
                        for (int px = 0; px < pixel; ++px) {
                            int x = left + (int(i) * 6 + c) * pixel + px, y = top + int(l) * lineH + r * pixel + py;
                            // Text larger than the image makes `left` or `top` negative; the
                            // overhang is cut off here, as Put does not check.
                            if (x >= 0 && y >= 0 && x < width && y < height) Put(img, x, y, ink);
                        }
                }
        }
    }
    return img;
}
