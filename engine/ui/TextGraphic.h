#pragma once
#include <string>

#include "engine/scene/Registered.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

class Font;

// A text drawn with the shared text renderer: rich text, wrapping, alignment and overflow. The
// layout is kept until the text, its settings, its box or its raster scale change.
class TextGraphic : public Graphic {
public:
    std::string text;
    Font* font = nullptr;  // null: the default font
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool richText = true;
    float lineSpacing = 1;

    void SetText(const std::string& t) { text = t; }
    void Populate(UIDrawContext& ctx, const UIRect& rect) override;

    // The layout for a box of this size at this raster scale (kept between calls).
    const TextLayoutResult& Layout(float width, float height, float pixelsPerUnit);
    // The layout last drawn or asked for.
    const TextLayoutResult& lastLayout() const { return layout_; }
    float preferredWidth();
    float preferredHeight(float width);
    TextSettings Settings(float width, float height, float pixelsPerUnit) const;

    // Set by an input field that edits this text: the caret before character `caretIndex`
    // (-1: none) and the selected characters [selectionStart, selectionEnd).
    int caretIndex = -1;
    int selectionStart = 0, selectionEnd = 0;
    bool caretVisible = false;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    Color selectionColor{0.66f, 0.8f, 1, 0.75f};
    float caretWidth = 1;
    // Where the caret before character `index` sits in the box (y down from the top).
    void CaretBox(int index, float& x, float& top, float& height) const;

private:
    // A preferred size kept until the text or its settings change: layout groups ask for it
    // several times a frame, and each answer shapes the whole text.
    struct SizeMemo {
        bool valid = false;
        std::string text;
        TextSettings settings;
        float size = 0;
    };
    float Memoized(SizeMemo& memo, const TextSettings& s, float (*measure)(const std::string&, const TextSettings&));

    TextLayoutResult layout_;
    TextSettings built_;
    std::string builtText_;
    bool valid_ = false;
    SizeMemo preferredWidth_, preferredHeight_;
};

// A plain interface text.
class Text : public TextGraphic {};
// A text-mesh interface text (the menus' styled texts).
class TextMeshUI : public TextGraphic {};

// A text-mesh text placed in the world (the whiteboard, labels): drawn where its Transform puts
// it, in a box of rectSize metres around rectPivot, or of its RectTransform when it has one.
class TextMeshWorld : public TextGraphic, public Registered<TextMeshWorld> {
public:
    Vector2 rectSize{2, 1};
    Vector2 rectPivot{0.5f, 0.5f};
    // Raster pixels per unit of font size for glyphs seen in the world.
    static constexpr float kWorldRasterPixels = 64;
    UIRect worldRect() const;
};
