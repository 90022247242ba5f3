/*
 * Turns tagged text and a box into glyph quads, line boxes and an x position and line for the
 * characters. Build either lays the text out once or, for Shrink, repeats the layout at smaller
 * scales until Fits accepts it. BuildAtSize does the work in a fixed order: parse tags, pick a
 * font per character, shape runs, break lines, stack them, cut the overflow, then align and emit.
 * Alignment must come last because it needs the final widths and the number of lines kept. Glyphs
 * point back to their character by index, and y grows downwards.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"

namespace {
// One such letter makes BuildAtSize treat the whole paragraph as right-to-left.
bool IsRtlLetter(char32_t c) {
    return (c >= 0x590 && c <= 0x8FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
// Han, kana and full-width forms break between any two characters; Hangul uses spaces.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// Japanese line rules: small kana, the long-vowel mark, iteration marks and closing punctuation
// never begin a line, and opening brackets never end one.
bool NoBreakBefore(char32_t c) {
    switch (c) {
        // small hiragana and katakana
        case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
        case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096:
        case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3:
        case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
        case 0xFF67: case 0xFF68: case 0xFF69: case 0xFF6A: case 0xFF6B: case 0xFF6C: case 0xFF6D:
        case 0xFF6E: case 0xFF6F:
        // long-vowel marks, iteration marks, the middle dot and the wave dash
        case 0x30FC: case 0xFF70: case 0x3005: case 0x303B: case 0x309D: case 0x309E: case 0x30FD:
        case 0x30FE: case 0x30FB: case 0x301C:
        // closing punctuation and brackets, full and half width
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF61: case 0xFF64: case 0x300D:
        case 0x300F: case 0xFF63: case 0xFF01: case 0xFF1F: case 0xFF09: case 0xFF3D: case 0xFF5D:
        case 0x3009: case 0x300B: case 0x3011: case 0x3015: case 0x3017: case 0x3019: case 0x301B:
        case 0xFF1A: case 0xFF1B: case 0x2026: case 0x2025:
        // ASCII marks are listed because the rule is also asked when just one neighbour is CJK, as
        // with a Han character followed by '!'.
        case U')': case U']': case U'}': case U',': case U'.': case U'!': case U'?': case U':': case U';':
            return true;
        default:
            return (c >= 0x31F0 && c <= 0x31FF);  // small katakana for Ainu
    }
}
bool NoBreakAfter(char32_t c) {
    switch (c) {
        case 0x300C: case 0x300E: case 0xFF62: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0x3008:
        case 0x300A: case 0x3010: case 0x3014: case 0x3016: case 0x3018: case 0x301A:
        case U'(': case U'[': case U'{':
            return true;
        default:
            return false;
    }
}
// U+00A0 is not listed, so a no-break space offers no break between Latin words and is not trimmed
// at a line end.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// A shaped glyph. ch is the index of its character in out.chars; adv, ox and oy are already
// multiplied by size, so they are in text units.
struct G {
    Font* font;
    uint32_t glyph;
    int ch;
    float adv, ox, oy, size;
};
// A piece of a line that is kept whole if it fits, glyphs [g0, g1) with the spaces that follow it.
// width includes those spaces and trail is their share, so "ab " with advances 10, 10 and 5 has
// width 25 and trail 5 and still fits a box of 20.
struct Seg {
    int g0, g1;
    float width, trail;
};
// Runs parallel to out.lines: the same index means the same line, so both must be resized
// together.
struct LineBuild {
    int g0, g1;
    int para;
    std::vector<G> extra;  // the ellipsis, appended after [g0, g1)
};

void AddInk(TextLayoutResult& out, float top, float bottom) {
    if (bottom <= top) return;
    // An empty range means no ink so far. The first glyph replaces it, since merging with the
    // initial 0, 0 would pull the ink up to the top of the box.
    if (out.inkBottom <= out.inkTop) {
        out.inkTop = top;
        out.inkBottom = bottom;
        return;
    }
    out.inkTop = std::min(out.inkTop, top);
    out.inkBottom = std::max(out.inkBottom, bottom);
}

// Size in pixels at which a glyph is rasterised. Outside 6 to 128 the quad is stretched instead:
// size 100 at 2 pixels per unit asks for 200, gets 128, and is drawn at 100 / 128 units per pixel.
int RasterSize(float size, float ppu) {
    int px = int(std::lround(size * ppu));
    return std::clamp(px, 6, 128);
}
}  // namespace

void TextLayout::Build(const std::string& text, const TextSettings& s, TextLayoutResult& out) {
    Build(Utf8::Decode(text), s, out);
}

namespace {
// The same text at `scale` of its size in the same box: laid out in a box 1 / scale as large
// and drawn back at `scale`, so that sizes written in rich-text tags shrink with the rest.
void LayOutScaled(const std::u32string& text, const TextSettings& s, float scale, TextLayoutResult& out) {
    TextSettings big = s;
    // Nothing may be cut here, or Fits would measure the shortened text and accept it.
    big.overflow = TextOverflow::Overflow;
    big.width = s.width / scale;
    big.height = s.height / scale;
    // Keeps glyphs at their final pixel size: at scale 0.5, size 20 with 2 pixels per unit is
    // rasterised at 20 pixels and drawn 10 units high.
    big.pixelsPerUnit = s.pixelsPerUnit * scale;
    TextLayout::BuildAtSize(text, big, out);
    if (scale == 1) return;
    // Each length in the result has to be scaled back here, and a new length field needs the same.
    // Texture coordinates, colours and indices stay as they are.
    for (TextQuad& q : out.quads) q.x0 *= scale, q.y0 *= scale, q.x1 *= scale, q.y1 *= scale;
    for (TextLine& l : out.lines) l.top *= scale, l.height *= scale, l.baseline *= scale, l.left *= scale, l.width *= scale;
    for (float& x : out.charX) x *= scale;
    for (RichChar& c : out.chars) c.size *= scale;
    out.contentWidth *= scale;
    out.contentHeight *= scale;
    out.top *= scale;
    out.inkTop *= scale;
    out.inkBottom *= scale;
}

// Whether the text fits the box: its lines' width, and each of its top and bottom inside the box
// by the font's line or by the letters' ink, whichever lies further in. The Arabic face's line
// is 2.1 em where the Latin one's is 1.4, so the lines alone would make Arabic far smaller than
// its letters need; an accent above a font's own ascender, though, is no reason to shrink.
// An empty line closing the text (a final line break) may hang below.
bool Fits(const TextLayoutResult& r, const TextSettings& s) {
    // A split word counts as not fitting, so Shrink prefers smaller text to a word broken in the
    // middle. A width or height of 0 means no limit.
    if (r.brokeWords || (s.width > 0 && r.contentWidth > s.width + 1e-4f)) return false;
    if (s.height <= 0) return true;
    float linesBottom = r.top;
    for (const TextLine& l : r.lines)
        for (int c = l.firstChar; c < l.endChar && c < int(r.chars.size()); ++c)
            if (r.chars[size_t(c)].cp != U'\n') {
                linesBottom = l.top + l.height;
                break;
            }
    const bool inked = r.inkBottom > r.inkTop;
    const float top = inked ? std::max(r.top, r.inkTop) : r.top;
    const float bottom = inked ? std::min(linesBottom, r.inkBottom) : linesBottom;
    return top >= -1e-3f && bottom <= s.height + 1e-3f;
}
}  // namespace

void TextLayout::Build(const std::u32string& text, const TextSettings& s, TextLayoutResult& out) {
    if (s.overflow != TextOverflow::Shrink) {
        BuildAtSize(text, s, out);
        return;
    }
    // Smaller a step at a time until the lines fit the box, down to the smallest that stays readable.
    float scale = 1;
    LayOutScaled(text, s, scale, out);
    // The scales tried are 1, 0.92, 0.846 and so on, each a complete layout. The last step lands
    // exactly on kSmallestShrink, and that result is kept even if it does not fit.
    while (!Fits(out, s) && scale > kSmallestShrink + 1e-4f) {
        scale = std::max(kSmallestShrink, scale * 0.92f);
        LayOutScaled(text, s, scale, out);
    }
}

void TextLayout::BuildAtSize(const std::u32string& text, const TextSettings& s, TextLayoutResult& out) {
    out.quads.clear();
    out.lines.clear();
    out.missingGlyphs = 0;
    out.truncated = false;
    out.brokeWords = false;
    out.contentWidth = out.contentHeight = out.top = 0;
    out.inkTop = out.inkBottom = 0;
    RichText::Parse(text, s.color, s.fontSize, s.richText, out.chars);
    const int n = int(out.chars.size());
    out.charX.assign(n, 0.0f);
    // -1 means the character is on no line; line breaks keep it.
    out.charLine.assign(n, -1);
    Font* primary = s.font ? s.font : FontLibrary::Default();
    if (!primary) return;

    // Same indices as out.chars, so glyph clusters, fonts and styles can be looked up with one
    // number.
    std::u32string cps(n, U' ');
    for (int i = 0; i < n; ++i) cps[i] = out.chars[i].cp == U'\t' ? U' ' : out.chars[i].cp;

    std::vector<Font*> fonts(n, primary);
    for (int i = 0; i < n; ++i) {
        char32_t c = cps[i];
        // Control and zero-width characters stay with the primary font and are not counted as
        // missing.
        if (c == U'\n' || c < 0x20 || c == 0x200B || c == 0xFEFF || (c >= 0x200C && c <= 0x200F)) continue;
        // Spaces and punctuation inside a run of another script stay in that run's font.
        Font* prev = i > 0 ? fonts[i - 1] : primary;
        // Tested before the primary font, which would usually have the space too and so split the
        // run. Letters and digits are excluded and choose their font anew.
        if (prev != primary && c < 0x80 && !std::isalnum(int(c)) && prev->HasCharacter(c)) {
            fonts[i] = prev;
            continue;
        }
        if (primary->HasCharacter(c)) continue;
        Font* found = nullptr;
        // The first fallback that has the character wins, so the order of the list matters.
        for (size_t k = 0; !found && k < primary->fallbacks.size(); ++k)
            if (primary->fallbacks[k]->HasCharacter(c)) found = primary->fallbacks[k];
        if (!found) {
            ++out.missingGlyphs;
            found = primary;
        }
        fonts[i] = found;
    }

    // Shape paragraph by paragraph, one run per font and size.
    std::vector<G> glyphs;
    glyphs.reserve(n);
    std::vector<std::pair<int, int>> paraGlyphs;  // glyph range of each paragraph
    std::vector<int> paraFirstChar;
    std::vector<bool> paraRtl;
    std::vector<Font::Shaped> shaped;
    int cs = 0;
    // The <= gives empty text one paragraph and adds an empty one after a final line break: "a\n"
    // yields [0, 1) and [2, 2). A paragraph's first character can therefore equal n, which later
    // code checks before indexing.
    while (cs <= n) {
        int ce = cs;
        while (ce < n && cps[ce] != U'\n') ++ce;
        int g0 = int(glyphs.size());
        bool rtl = false;
        for (int r = cs; r < ce;) {
            // Colour is not compared, so a coloured letter inside a word stays in the run and is
            // shaped together with its neighbours.
            int e = r + 1;
            while (e < ce && fonts[e] == fonts[r] && out.chars[e].size == out.chars[r].size) ++e;
            shaped.clear();
            // The run is passed as a range of the whole text, and the clusters that come back are
            // used as indices into the whole text, not into the run.
            fonts[r]->Shape(cps.data(), size_t(n), size_t(r), size_t(e - r), shaped);
            float size = out.chars[r].size;
            for (auto& sh : shaped)
                glyphs.push_back({fonts[r], sh.glyph, int(sh.cluster), sh.advance * size, sh.offsetX * size, sh.offsetY * size, size});
            r = e;
        }
        for (int i = cs; i < ce && !rtl; ++i) rtl = IsRtlLetter(cps[i]);
        paraGlyphs.emplace_back(g0, int(glyphs.size()));
        paraFirstChar.push_back(cs);
        paraRtl.push_back(rtl);
        if (ce >= n) break;
        cs = ce + 1;
    }

    // Break each paragraph into lines.
    const float maxW = s.width;
    const bool wrap = s.wrap && maxW > 0;
    std::vector<LineBuild> lines;
    std::vector<Seg> segs;
    for (size_t p = 0; p < paraGlyphs.size(); ++p) {
        auto [pg0, pg1] = paraGlyphs[p];
        segs.clear();
        for (int g = pg0; g < pg1; ++g) {
            char32_t c = cps[glyphs[g].ch];
            bool start = segs.empty();
            if (!start) {
                char32_t prev = cps[glyphs[g - 1].ch];
                // A piece starts at the first non-space after spaces, or beside a CJK character
                // unless the line rules forbid it. Spaces always join the piece before them: "ab
                // cd" becomes "ab " and "cd".
                start = (IsSpace(prev) && !IsSpace(c)) ||
                        ((IsCjk(c) || IsCjk(prev)) && !IsSpace(c) && !NoBreakBefore(c) && !NoBreakAfter(prev));
            }
            if (start) segs.push_back({g, g, 0, 0});
            Seg& sg = segs.back();
            sg.g1 = g + 1;
            sg.width += glyphs[g].adv;
            // Any non-space resets the sum, so only the spaces at the very end count.
            sg.trail = IsSpace(c) ? sg.trail + glyphs[g].adv : 0;
        }
        if (segs.empty()) {
            // An empty paragraph still gets a line, so blank lines take up height.
            lines.push_back({pg0, pg0, int(p), {}});
            continue;
        }
        if (!paraRtl[p]) {
            int lineStart = segs[0].g0;
            float lineW = 0;
            for (auto& sg : segs) {
                // The piece's own trailing spaces may hang over the edge, but those of earlier
                // pieces count. With a box of 100, a line of 45 takes a piece of width 60 and
                // trail 5, since 45 + 55 is 100. The test on lineStart prevents an empty line.
                if (wrap && sg.g0 > lineStart && lineW + sg.width - sg.trail > maxW + 1e-4f) {
                    lines.push_back({lineStart, sg.g0, int(p), {}});
                    lineStart = sg.g0;
                    lineW = 0;
                }
                // Too wide even for a line of its own, so it is split between glyphs: five glyphs
                // of 10 in a box of 25 give 2, 2 and 1. A space never starts a new line here, and
                // the next piece may join the last fragment.
                if (wrap && sg.width - sg.trail > maxW + 1e-4f) {
                    out.brokeWords = true;
                    for (int g = sg.g0; g < sg.g1; ++g) {
                        if (g > lineStart && lineW + glyphs[g].adv > maxW + 1e-4f && !IsSpace(cps[glyphs[g].ch])) {
                            lines.push_back({lineStart, g, int(p), {}});
                            lineStart = g;
                            lineW = 0;
                        }
                        lineW += glyphs[g].adv;
                    }
                    continue;
                }
                lineW += sg.width;
            }
            lines.push_back({lineStart, segs.back().g1, int(p), {}});
        } else {
            // Visual order: the reader starts at the right, so lines are filled from the end.
            int lineEnd = segs.back().g1;
            // rightTrail is the space at the right edge of the current line. It is left out of the
            // fit test because lineWidth trims it as well, and it is renewed whenever a line is
            // closed.
            float lineW = 0, rightTrail = segs.back().trail;
            for (int k = int(segs.size()) - 1; k >= 0; --k) {
                Seg& sg = segs[k];
                if (wrap && sg.g1 < lineEnd && lineW + sg.width - rightTrail > maxW + 1e-4f) {
                    lines.push_back({sg.g1, lineEnd, int(p), {}});
                    lineEnd = sg.g1;
                    lineW = 0;
                    rightTrail = sg.trail;
                }
                if (wrap && sg.width - sg.trail > maxW + 1e-4f) {
                    out.brokeWords = true;
                    for (int g = sg.g1 - 1; g >= sg.g0; --g) {
                        // g + 1 < lineEnd leaves at least one glyph on each line, even in a box
                        // narrower than a glyph.
                        if (g + 1 < lineEnd && lineW + glyphs[g].adv - rightTrail > maxW + 1e-4f) {
                            lines.push_back({g + 1, lineEnd, int(p), {}});
                            lineEnd = g + 1;
                            lineW = 0;
                            rightTrail = 0;
                        }
                        lineW += glyphs[g].adv;
                    }
                    continue;
                }
                lineW += sg.width;
            }
            lines.push_back({segs[0].g0, lineEnd, int(p), {}});
        }
    }

    // Line boxes, top to bottom.
    auto lineWidth = [&](const LineBuild& lb) {
        float w = 0;
        int last = lb.g1;
        // Trailing spaces are left out of the width so they do not shift centred or right-aligned
        // text; the glyphs stay in the line. Before an ellipsis they would be visible, so then
        // they count.
        if (lb.extra.empty())
            while (last > lb.g0 && IsSpace(cps[glyphs[last - 1].ch])) --last;
        for (int g = lb.g0; g < last; ++g) w += glyphs[g].adv;
        for (auto& e : lb.extra) w += e.adv;
        return w;
    };
    float y = 0;
    out.lines.reserve(lines.size());
    for (auto& lb : lines) {
        float size = 0;
        for (int g = lb.g0; g < lb.g1; ++g) size = std::max(size, glyphs[g].size);
        // A blank line takes the size of its own line-break character, or the base size at the end
        // of the text.
        if (size <= 0) {
            int c = paraFirstChar[lb.para];
            size = c < n ? out.chars[c].size : s.fontSize;
        }
        TextLine tl;
        // The primary font's metrics are used even for fallback glyphs, so lines of one size are
        // equally high in every script. The descender is taken as negative, below the baseline.
        float asc = size * primary->ascender(), desc = -size * primary->descender();
        float natural = size * primary->lineHeight();
        tl.top = y;
        tl.height = natural * s.lineSpacing;
        // Centres ascent plus descent in the line: with asc 10, desc 2.5 and height 15 the
        // baseline is 1.25 + 10 = 11.25 below the top.
        tl.baseline = y + (tl.height - (asc + desc)) * 0.5f + asc;
        tl.width = lineWidth(lb);
        tl.firstChar = lb.g1 > lb.g0 ? glyphs[lb.g0].ch : paraFirstChar[lb.para];
        tl.endChar = lb.g1 > lb.g0 ? glyphs[lb.g1 - 1].ch + 1 : tl.firstChar;
        y += tl.height;
        out.lines.push_back(tl);
    }

    // Overflow below the box.
    size_t kept = out.lines.size();
    if (s.overflow != TextOverflow::Overflow && s.height > 0) {
        // The first line is kept even when it is taller than the box. With a box of 50 and lines
        // of 20 the bottoms are 20, 40 and 60, so two lines stay.
        kept = 1;
        while (kept < out.lines.size() && out.lines[kept].top + out.lines[kept].height <= s.height + 1e-3f) ++kept;
        out.truncated = kept < out.lines.size();
    }
    auto addEllipsis = [&](size_t li) {
        LineBuild& lb = lines[li];
        // Read before any glyph is removed, so the ellipsis takes the size and colour of the
        // line's original last glyph.
        int lastCh = lb.g1 > lb.g0 ? glyphs[lb.g1 - 1].ch : paraFirstChar[lb.para];
        float size = lastCh < n ? out.chars[lastCh].size : s.fontSize;
        std::u32string ell = primary->HasCharacter(0x2026) ? U"\u2026" : U"...";
        shaped.clear();
        primary->Shape(ell.data(), ell.size(), 0, ell.size(), shaped);
        float ew = 0;
        lb.extra.clear();
        for (auto& sh : shaped) {
            lb.extra.push_back({primary, sh.glyph, lastCh, sh.advance * size, sh.offsetX * size, sh.offsetY * size, size});
            ew += sh.advance * size;
        }
        // Glyphs go from the end until the ellipsis fits: with glyphs of 10, an ellipsis of 12 and
        // a box of 100, eight stay. In a very narrow box the ellipsis may be left alone. Spaces
        // are removed afterwards so that it follows a letter directly.
        if (maxW > 0)
            while (lb.g1 > lb.g0 && lineWidth({lb.g0, lb.g1, lb.para, {}}) + ew > maxW + 1e-4f) --lb.g1;
        while (lb.g1 > lb.g0 && IsSpace(cps[glyphs[lb.g1 - 1].ch])) --lb.g1;
        out.lines[li].width = lineWidth(lb);
    };
    if (s.overflow == TextOverflow::Ellipsis) {
        if (out.truncated) addEllipsis(kept - 1);
        // Without wrapping, each line can be too wide by itself. The test for an empty extra keeps
        // the line cut above from getting a second ellipsis.
        if (!s.wrap && maxW > 0)
            for (size_t li = 0; li < kept; ++li)
                if (out.lines[li].width > maxW + 1e-4f && lines[li].extra.empty()) {
                    addEllipsis(li);
                    out.truncated = true;
                }
    }
    out.lines.resize(kept);
    lines.resize(kept);

    float contentW = 0;
    for (auto& l : out.lines) contentW = std::max(contentW, l.width);
    float contentH = out.lines.empty() ? 0 : out.lines.back().top + out.lines.back().height;
    out.contentWidth = contentW;
    out.contentHeight = contentH;

    // Alignment.
    int h = int(s.alignment) % 3, v = int(s.alignment) / 3;
    // The alignment counts along rows of three, so 5 is right and middle. Without a width the
    // widest line serves as the box, and the lines align to each other.
    float boxW = maxW > 0 ? maxW : contentW;
    float boxH = s.height > 0 ? s.height : contentH;
    // Negative when the text is taller than the box: 60 in a box of 40, centred, starts at -10.
    // Fits relies on this to notice overflow at the top.
    float dy = v == 0 ? 0 : v == 1 ? (boxH - contentH) * 0.5f : boxH - contentH;
    out.top = dy;
    std::vector<bool> placed(n, false);
    out.quads.reserve(glyphs.size());
    for (size_t li = 0; li < out.lines.size(); ++li) {
        TextLine& tl = out.lines[li];
        tl.left = h == 0 ? 0 : h == 1 ? (boxW - tl.width) * 0.5f : boxW - tl.width;
        tl.top += dy;
        tl.baseline += dy;
        float pen = tl.left;
        auto emit = [&](const G& g) {
            // The first glyph of a character sets its position; further glyphs of the same cluster
            // do not move it.
            if (!placed[g.ch]) {
                placed[g.ch] = true;
                out.charX[g.ch] = pen;
                out.charLine[g.ch] = int(li);
            }
            const Color& col = out.chars[g.ch].color;
            int px = RasterSize(g.size, s.pixelsPerUnit);
            const Font::Glyph& fg = g.font->GetGlyph(g.glyph, px);
            if (fg.page >= 0) {
                // Glyph boxes are in raster pixels; k turns them into text units.
                float k = g.size / float(px);
                float x = pen + g.ox, by = tl.baseline - g.oy;
                // Ink is added before the alpha test, so fully transparent text measures the same
                // as visible text.
                AddInk(out, by + fg.inkTop * k, by + fg.inkBottom * k);
                if (col.a > 0)
                    out.quads.push_back({x + fg.x0 * k, by + fg.y0 * k, x + fg.x1 * k, by + fg.y1 * k, fg.u0, fg.v0, fg.u1,
                                         fg.v1, col, g.font->pages()[fg.page].get()});
            }
            pen += g.adv;
        };
        for (int g = lines[li].g0; g < lines[li].g1; ++g) emit(glyphs[g]);
        for (auto& e : lines[li].extra) {
            G copy = e;
            // The index can be n after a final line break, and -1 remains when the text is empty.
            copy.ch = std::min(copy.ch, n - 1);
            if (copy.ch >= 0) {
                bool was = placed[copy.ch];
                // Marked as placed while the ellipsis is emitted, so that its position is not
                // recorded for a character; the real state is put back afterwards.
                placed[copy.ch] = true;
                emit(copy);
                placed[copy.ch] = was;
            }
        }
    }
    // Characters inside a ligature or a line break take the position after the previous one.
    float lastX = out.lines.empty() ? 0 : out.lines[0].left;
    int lastLine = out.lines.empty() ? -1 : 0;
    for (int i = 0; i < n; ++i) {
        if (placed[i]) {
            lastX = out.charX[i];
            lastLine = out.charLine[i];
        } else if (lastLine >= 0 && i > 0 && cps[i] != U'\n') {
            out.charX[i] = lastX;
            out.charLine[i] = lastLine;
        }
    }
}

float TextLayout::PreferredWidth(const std::string& text, const TextSettings& settings) {
    TextSettings s = settings;
    s.wrap = false;
    // Without a width, contentWidth is the widest line between explicit breaks; Overflow replaces
    // Shrink so that the result is unscaled.
    s.width = s.height = 0;
    s.overflow = TextOverflow::Overflow;
    TextLayoutResult r;
    Build(text, s, r);
    return r.contentWidth;
}

float TextLayout::PreferredHeight(const std::string& text, const TextSettings& settings) {
    TextSettings s = settings;
    // Width and wrap are kept because they decide the number of lines. Without a height nothing is
    // cut, and a blank last line counts.
    s.height = 0;
    s.overflow = TextOverflow::Overflow;
    TextLayoutResult r;
    Build(text, s, r);
    return r.contentHeight;
}
