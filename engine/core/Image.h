#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// An RGBA8 picture in memory, row 0 at the top. Textures, glyph atlases and screenshots use it;
// `version` changes whenever the pixels do so that a GPU copy knows to refresh.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 0;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void Touch() { ++version; }
};
