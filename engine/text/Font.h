#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Image.h"

// One font face from a font file: FreeType rasterizes its glyphs into atlas pages, HarfBuzz
// shapes runs of text with it. Metrics are in ems (multiply by the font size).
class Font {
public:
    // One glyph as rasterized at one pixel size: its bitmap box relative to the pen position
    // (pixels, y down from the baseline) and where it sits in which atlas page.
    struct Glyph {
        int page = -1;  // -1: nothing to draw (a space)
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // The rows the glyph's ink covers (pixels, y down from the baseline), without the padding.
        float inkTop = 0, inkBottom = 0;
    };
    // A shaped glyph: which glyph, its advance and offset in ems, and the index of the
    // character (in the run) it came from.
    struct Shaped {
        uint32_t glyph;
        uint32_t cluster;
        float advance;
        float offsetX, offsetY;
    };

    // Null and a message when the file cannot be read as a font.
    static std::unique_ptr<Font> Load(const std::string& name, const std::string& path, int faceIndex,
                                      std::string* error);
    // Another font over the same opened face as `other` (the same file and face under a second
    // name): no second read of the file; its own atlas and fallbacks.
    static std::unique_ptr<Font> SameFace(const std::string& name, const Font& other);
    // Opens these faces (the first file of each list that exists, and the face index) on a thread of
    // its own, in order, for Load to take: the start opens its fonts while it does other work. A
    // face not begun when Load asks for it, or that fails, is opened by Load as before.
    static void OpenAhead(const std::vector<std::pair<std::vector<std::string>, int>>& faces);
    int faceIndex() const { return faceIndex_; }
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    bool HasCharacter(char32_t cp) const;
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }  // negative: below the baseline
    float lineHeight() const { return lineHeight_; }

    // Shapes text[start, start+count) left to right; clusters are indices into `text`.
    void Shape(const char32_t* text, size_t length, size_t start, size_t count, std::vector<Shaped>& out) const;
    // The glyph rasterized at `pixelSize` (added to the atlas on first use).
    const Glyph& GetGlyph(uint32_t glyph, int pixelSize);

    // Atlas pages: white with the coverage in alpha. A page's `version` changes when glyphs are added.
    const std::vector<std::unique_ptr<Image>>& pages() const { return pages_; }

    // Fonts tried in order for characters this one lacks.
    std::vector<Font*> fallbacks;

    static constexpr int kPageSize = 1024;

    // The opened face (Font.cpp).
    struct Impl;

private:
    Font() = default;
    std::shared_ptr<Impl> impl_;
    std::string name_, path_;
    int faceIndex_ = 0;
    float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.2f;

    struct Shelf {
        int y, height, x;
    };
    bool Place(int w, int h, int& page, int& x, int& y);
    std::vector<std::unique_ptr<Image>> pages_;
    std::vector<std::vector<Shelf>> shelves_;
    std::vector<int> pageBottom_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};
