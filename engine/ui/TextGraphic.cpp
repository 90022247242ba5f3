/*
 * Turns a string and its settings into a selection highlight, glyph quads and a caret, and
 * registers the text types' fields by name. Populate goes through Layout, which refills layout_
 * only when the text or a setting differs from the last build. CaretBox and lastLayout read that
 * same layout_, so they answer for the box last laid out. The preferred sizes keep their own memos
 * and leave layout_ alone.
 */
#include "engine/ui/TextGraphic.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/text/FontField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

// The values run row by row, three to a row, so MiddleCenter is 1 * 3 + 1 = 4.
NG_ENUM(TextAnchor, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                     {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
NG_ENUM(TextOverflow, {{"Overflow", 0}, {"Truncate", 1}, {"Ellipsis", 2}, {"Shrink", 3}});

NG_TYPE(TextGraphic, Graphic) {
    t.Field("text", &TextGraphic::text);
    t.Field("font", &TextGraphic::font);
    t.Field("fontSize", &TextGraphic::fontSize);
    t.Field("alignment", &TextGraphic::alignment);
    t.Field("wordWrap", &TextGraphic::wordWrap);
    t.Field("overflow", &TextGraphic::overflow);
    t.Field("richText", &TextGraphic::richText);
    t.Field("lineSpacing", &TextGraphic::lineSpacing);
}
NG_TYPE(Text, TextGraphic) {}
NG_TYPE(TextMeshUI, TextGraphic) {}
NG_TYPE(TextMeshWorld, TextGraphic) {
    t.Field("rectSize", &TextMeshWorld::rectSize);
    t.Field("rectPivot", &TextMeshWorld::rectPivot);
}

namespace {
// Decides whether a kept layout or size may be reused, so a new setting that affects layout must
// be compared here too, or stale results would stay. Alpha is left out, as Settings fixes it at 1.
bool Same(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.alignment == b.alignment && a.wrap == b.wrap && a.overflow == b.overflow &&
           a.richText == b.richText && a.lineSpacing == b.lineSpacing && a.width == b.width && a.height == b.height &&
           a.pixelsPerUnit == b.pixelsPerUnit;
}
}  // namespace

TextSettings TextGraphic::Settings(float width, float height, float ppu) const {
    TextSettings s;
    s.font = font;
    s.fontSize = fontSize;
    s.color = Color(color.r, color.g, color.b, 1);  // alpha is applied when drawn, so fades keep the layout
    s.alignment = alignment;
    s.wrap = wordWrap;
    s.overflow = overflow;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.width = width;
    s.height = height;
    s.pixelsPerUnit = ppu;
    return s;
}

// The result refers to layout_ itself, so a later call with another box changes what an earlier
// caller still holds.
const TextLayoutResult& TextGraphic::Layout(float width, float height, float ppu) {
    TextSettings s = Settings(width, height, ppu);
    if (!valid_ || builtText_ != text || !Same(s, built_)) {
        TextLayout::Build(text, s, layout_);
        built_ = s;
        builtText_ = text;
        valid_ = true;
    }
    return layout_;
}

// A memo holds one answer and does not record which function measured it, so keep each memo paired
// with one function.
float TextGraphic::Memoized(SizeMemo& memo, const TextSettings& s,
                            float (*measure)(const std::string&, const TextSettings&)) {
    if (!memo.valid || memo.text != text || !Same(memo.settings, s)) {
        memo.size = measure(text, s);
        memo.text = text;
        memo.settings = s;
        memo.valid = true;
    }
    return memo.size;
}

// A fixed 0 by 0 box at scale 1 keeps box and screen changes from discarding the memo.
float TextGraphic::preferredWidth() { return Memoized(preferredWidth_, Settings(0, 0, 1), &TextLayout::PreferredWidth); }
float TextGraphic::preferredHeight(float width) {
    return Memoized(preferredHeight_, Settings(width, 0, 1), &TextLayout::PreferredHeight);
}

void TextGraphic::Populate(UIDrawContext& ctx, const UIRect& r) {
    // With the rounding below, 1.503 * 64 = 96.19 becomes 96 and gives 1.5. The 0.01 floor catches
    // scales that would round to zero.
    float ppu = ctx.pixelsPerUnit;
    // Round the raster scale so that small animations do not rebuild the layout every frame.
    ppu = std::max(0.01f, std::round(ppu * 64.0f) / 64.0f);
    const TextLayoutResult& lay = Layout(r.width, r.height, ppu);
    // Must come after Layout, because CaretBox reads layout_. The highlight is submitted before
    // the glyphs and the caret after them.
    if (caretIndex >= 0 && selectionEnd > selectionStart) {
        for (int i = selectionStart; i < selectionEnd && i < int(lay.chars.size()); ++i) {
            float x0, top, h, x1, t1, h1;
            CaretBox(i, x0, top, h);
            CaretBox(i + 1, x1, t1, h1);
            // The next caret is on another line, so its x says nothing about this character's
            // width. A stub of 0.3 font sizes stands in, 4.2 units at size 14.
            if (t1 != top) x1 = x0 + fontSize * 0.3f;
            ctx.Rect({r.x + x0, r.yMax() - top - h, std::max(0.0f, x1 - x0), h}, selectionColor);
        }
    }
    Color tintAlpha = tint;
    // The layout was built with alpha 1, so the text's own alpha enters here: 0.5 with a tint
    // alpha of 0.5 gives 0.25.
    float a = color.a * tint.a;
    for (const TextQuad& q : lay.quads) {
        Color c(q.color.r * tintAlpha.r, q.color.g * tintAlpha.g, q.color.b * tintAlpha.b, q.color.a * a);
        // Text space is y down from the box's top left.
        Vector2 p[4] = {{r.x + q.x0, r.yMax() - q.y1}, {r.x + q.x0, r.yMax() - q.y0}, {r.x + q.x1, r.yMax() - q.y0},
                        {r.x + q.x1, r.yMax() - q.y1}};
        // Corners follow the order of p, and v1 belongs to y1, the lower edge.
        Vector2 uv[4] = {{q.u0, q.v1}, {q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}};
        ctx.Quad(p, uv, c, q.page, true);
    }
    if (caretIndex >= 0 && caretVisible) {
        float x, top, h;
        CaretBox(caretIndex, x, top, h);
        ctx.Rect({r.x + x, r.yMax() - top - h, caretWidth, h}, caretColor);
    }
}

// Needs an index of 0 or more. An index at or past the text's end gives the end position, which
// lets Populate ask for i + 1 on the last character.
void TextGraphic::CaretBox(int index, float& x, float& top, float& height) const {
    const TextLayoutResult& lay = layout_;
    x = 0;
    top = lay.top;
    // Fallback for a layout without lines: 14 * 1.2 = 16.8 units high.
    height = fontSize * 1.2f;
    if (lay.lines.empty()) return;
    int n = int(lay.chars.size());
    auto lineBox = [&](int li) {
        top = lay.lines[li].top;
        height = lay.lines[li].height;
    };
    if (index < n && lay.charLine[index] >= 0) {
        x = lay.charX[index];
        lineBox(lay.charLine[index]);
        return;
    }
    // After the last character: the end of the last line that holds text.
    const TextLine& last = lay.lines.back();
    lineBox(int(lay.lines.size()) - 1);
    x = last.left + last.width;
    // After a closing newline the caret goes to the left edge of the last line.
    if (n > 0 && lay.chars[n - 1].cp == U'\n') x = last.left;
}

UIRect TextMeshWorld::worldRect() const {
    Vector2 size = rectSize, pv = rectPivot;
    if (auto rt = GetComponent<RectTransform>()) {
        size = rt->sizeDelta;
        pv = rt->pivot;
    }
    // Places the pivot at the origin: the default size (2, 1) and pivot (0.5, 0.5) give x = -1, y
    // = -0.5.
    return {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}
