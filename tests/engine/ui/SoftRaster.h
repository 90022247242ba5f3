/*
 * RasterizeScreen paints the triangles of the screen commands, in list order, into a fresh image,
 * and FindPixels turns such an image into a PixelBox that a test can compare with expected edges.
 * A pixel belongs to a triangle or a clip rectangle when its centre does, so a box from 20 to 120
 * fills pixels 20 to 119. Coordinates are window pixels, with y growing downwards from the first
 * image row.
 */
#pragma once
// A tiny software rasterizer for the screen commands of Draw2D, so that tests can look at
// what the interface draws without a GPU.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Image.h"
#include "engine/render/Draw2D.h"

// Colours are packed with red in the low byte and alpha in the high one. The alpha of `clear` is
// ignored: the image starts opaque, and the blending below writes only the three colour bytes.
inline Image RasterizeScreen(const std::vector<DrawCmd2D>& cmds, int w, int h, uint32_t clear = 0xff000000u) {
    Image img(w, h);
    for (int i = 0; i < w * h; ++i) {
        img.rgba[i * 4 + 0] = clear & 0xff;
        img.rgba[i * 4 + 1] = (clear >> 8) & 0xff;
        img.rgba[i * 4 + 2] = (clear >> 16) & 0xff;
        img.rgba[i * 4 + 3] = 255;
    }
    for (const DrawCmd2D& cmd : cmds) {
        if (cmd.worldSpace) continue;
        for (size_t t = 0; t + 2 < cmd.vertices.size(); t += 3) {
            const Vertex2D* v = &cmd.vertices[t];
            float minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
            float minY = std::min({v[0].y, v[1].y, v[2].y}), maxY = std::max({v[0].y, v[1].y, v[2].y});
            int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(w - 1, int(std::ceil(maxX)));
            int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(h - 1, int(std::ceil(maxY)));
            float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
            // A triangle without area covers nothing, and the area is the divisor of the weights
            // below.
            if (area == 0) continue;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float px = x + 0.5f, py = y + 0.5f;
                    if (cmd.clip && (px < cmd.clipX || px > cmd.clipX + cmd.clipW || py < cmd.clipY || py > cmd.clipY + cmd.clipH))
                        continue;
                    // Weights of the corners at this pixel centre. Dividing by the signed area
                    // makes them positive inside for either winding, so triangles facing both ways
                    // are drawn.
                    float w0 = ((v[1].x - px) * (v[2].y - py) - (v[2].x - px) * (v[1].y - py)) / area;
                    float w1 = ((v[2].x - px) * (v[0].y - py) - (v[0].x - px) * (v[2].y - py)) / area;
                    float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // The first vertex colours the whole triangle; corner colours are not
                    // interpolated.
                    float r = (v[0].rgba & 0xff) / 255.0f, g = ((v[0].rgba >> 8) & 0xff) / 255.0f;
                    float b = ((v[0].rgba >> 16) & 0xff) / 255.0f, a = ((v[0].rgba >> 24) & 0xff) / 255.0f;
                    if (cmd.texture) {
                        float u = w0 * v[0].u + w1 * v[1].u + w2 * v[2].u, vv = w0 * v[0].v + w1 * v[1].v + w2 * v[2].v;
                        // Takes the nearest texel. The clamp keeps u = 1 in range: with a width of
                        // 8 it gives 8, which becomes 7.
                        int tx = std::clamp(int(u * cmd.texture->width), 0, cmd.texture->width - 1);
                        int ty = std::clamp(int(vv * cmd.texture->height), 0, cmd.texture->height - 1);
                        const uint8_t* s = cmd.texture->pixel(tx, ty);
                        if (cmd.alphaTexture) {
                            a *= s[3] / 255.0f;
                        } else {
                            r *= s[0] / 255.0f; g *= s[1] / 255.0f; b *= s[2] / 255.0f; a *= s[3] / 255.0f;
                        }
                    }
                    uint8_t* d = img.pixel(x, y);
                    d[0] = uint8_t(std::lround(d[0] * (1 - a) + r * 255 * a));
                    d[1] = uint8_t(std::lround(d[1] * (1 - a) + g * 255 * a));
                    d[2] = uint8_t(std::lround(d[2] * (1 - a) + b * 255 * a));
                }
        }
    }
    return img;
}

// Bounding box of the pixels that match a predicate; empty (w = 0) when none does.
struct PixelBox {
    // The corners start inside out so that the first match replaces them all. x1 and y1 are
    // inclusive, hence the + 1 in the sizes: 20 to 49 is 30 wide.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    int width() const { return count ? x1 - x0 + 1 : 0; }
    int height() const { return count ? y1 - y0 + 1 : 0; }
};
template <class F> PixelBox FindPixels(const Image& img, F&& pred) {
    PixelBox b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (pred(img.pixel(x, y))) {
                b.x0 = std::min(b.x0, x); b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y); b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}
