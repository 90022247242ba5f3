#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

// A character to lay out with the colour and size its tags gave it.
struct RichChar {
    char32_t cp;
    Color color;
    float size;
    uint32_t source;  // index of the code point in the text with its tags
};

// The rich-text tags of our texts: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB>, named
// colours (<color=red>), </color>; <size=N> in the text's own units, <size=N%>, <size=+N>,
// <size=-N>, closed by </size> or </size=N>; <br> for a line break. Anything else that looks
// like a tag is shown as written.
class RichText {
public:
    static void Parse(std::u32string_view text, Color baseColor, float baseSize, bool rich, std::vector<RichChar>& out);
    // The value of a colour tag: "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name.
    static bool ParseColor(std::u32string_view value, Color& out);
    // Removes the tags (what a player reads).
    static std::u32string StripTags(std::u32string_view text);
};
