#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// An RGBA8 picture in memory, row 0 at the top. Textures, glyph atlases and screenshots use it;
// `version` changes whenever the pixels do so that a GPU copy knows to refresh.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 0;
    // The version each row last changed at, kept only once rows are touched one band at a time
    // (glyph atlases gain a glyph at a time): a GPU copy then refreshes just the rows it lacks.
    // Empty: every row changed at `version`.
    std::vector<uint32_t> rowVersions;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void Touch() {
        ++version;
        rowVersions.clear();
    }
    // Rows [y0, y1) changed (clamped to the picture).
    void TouchRows(int y0, int y1) {
        if (rowVersions.size() != size_t(std::max(height, 0))) rowVersions.assign(size_t(std::max(height, 0)), version);
        ++version;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) rowVersions[size_t(y)] = version;
    }
    // The band of rows [first, last) holding every row changed after version `since`: empty when
    // none did, the whole picture when the rows' versions are not kept.
    std::pair<int, int> RowsChangedSince(uint32_t since) const {
        if (since == version) return {0, 0};
        if (rowVersions.size() != size_t(std::max(height, 0)) || since > version) return {0, height};
        int first = height, last = 0;
        for (int y = 0; y < height; ++y)
            if (rowVersions[size_t(y)] > since) {
                first = std::min(first, y);
                last = y + 1;
            }
        return first < last ? std::make_pair(first, last) : std::make_pair(0, 0);
    }
};
