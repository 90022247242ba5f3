#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/text/RichText.h"

class Font;
struct Image;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// What happens to lines below the bottom of the box: drawn anyway, dropped, dropped with an
// ellipsis closing the last line shown, or the whole text made smaller until its lines fit the
// box and every word its line (wrapping only between words), down to kSmallestShrink.
enum class TextOverflow { Overflow, Truncate, Ellipsis, Shrink };
constexpr float kSmallestShrink = 0.5f;

struct TextSettings {
    Font* font = nullptr;  // null: the default font
    float fontSize = 14;   // in the units of the box (pixels on a screen canvas, metres in the world)
    Color color = Color::white;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool richText = true;
    float lineSpacing = 1;
    float width = 0, height = 0;  // the box; 0 means unbounded
    float pixelsPerUnit = 1;      // how large one unit is on screen, for the raster size of glyphs
};

// A glyph's quad in the box's space: origin at the top left, y down.
struct TextQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
    const Image* page;
};

struct TextLine {
    float top = 0, height = 0, baseline = 0;
    float left = 0, width = 0;
    int firstChar = 0, endChar = 0;  // laid-out characters [first, end)
};

struct TextLayoutResult {
    std::vector<TextQuad> quads;
    std::vector<TextLine> lines;
    std::vector<RichChar> chars;  // the characters after tag parsing
    std::vector<float> charX;     // left edge of each character, in box space
    std::vector<int> charLine;    // the line of each character, -1 when cut off
    float contentWidth = 0, contentHeight = 0;  // size of the laid-out lines
    float top = 0;                              // where the first line starts (after vertical alignment)
    // The rows the glyphs' ink covers, transparent letters included; inkBottom <= inkTop when
    // nothing is inked. Fonts differ widely in the room their lines leave above and below the
    // letters, so what fits a box is judged by the ink.
    float inkTop = 0, inkBottom = 0;
    int missingGlyphs = 0;  // characters no font could show (drawn as the font's box)
    bool truncated = false;
    bool brokeWords = false;  // a word wider than the box was broken between its letters
};

// Lays a text out in a box: tags, font fallback, shaping, wrapping, alignment and overflow.
// Characters with alpha 0 keep their place. Right-to-left paragraphs arrive in visual order
// (see ArabicFixer) and wrap from the right, so their first line is the one a reader starts with.
class TextLayout {
public:
    static void Build(const std::string& text, const TextSettings& settings, TextLayoutResult& out);
    static void Build(const std::u32string& text, const TextSettings& settings, TextLayoutResult& out);
    // One layout at the settings' own size, whatever their overflow asks (the step Shrink repeats).
    static void BuildAtSize(const std::u32string& text, const TextSettings& settings, TextLayoutResult& out);
    // Width and height the text wants: widest line without wrapping; height when wrapped to `width`.
    static float PreferredWidth(const std::string& text, const TextSettings& settings);
    static float PreferredHeight(const std::string& text, const TextSettings& settings);
};
