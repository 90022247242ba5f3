/*
 * Converts UTF-8 text from logical to visual order with FriBidi, one line at a time. Fix decodes
 * the text, cuts it at newlines and hands each piece to FixLine. That edits the characters first,
 * then runs the bidi, joining, shaping and reordering steps over arrays with one entry per
 * character; each step reads what earlier ones wrote, so their order matters.
 */
#include "engine/text/ArabicFixer.h"

#include <fribidi.h>

#include <vector>

#include "engine/text/Utf8.h"

namespace {
bool IsArabicLetter(char32_t c) { return (c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0x8A0 && c <= 0x8FF); }

std::u32string FixLine(std::u32string line, bool showTashkeel, bool hindu) {
    // This removal comes before len is taken, because every array below is sized by it.
    if (!showTashkeel) std::erase_if(line, [](char32_t c) { return ArabicFixer::IsTashkeel(c); });
    if (hindu)
        for (auto& c : line)
            if (c >= U'0' && c <= U'9') c = 0x660 + (c - U'0');
    const FriBidiStrIndex len = FriBidiStrIndex(line.size());
    if (len == 0) return line;
    // One character in the Arabic ranges makes the whole line right-to-left. Digits replaced above
    // count too, since 0x660 to 0x669 lie in the first range.
    bool rtl = false;
    for (char32_t c : line) rtl = rtl || IsArabicLetter(c);
    std::vector<FriBidiChar> str(line.begin(), line.end());
    std::vector<FriBidiCharType> types(len);
    std::vector<FriBidiBracketType> brackets(len);
    std::vector<FriBidiLevel> levels(len);
    std::vector<FriBidiArabicProp> joining(len);
    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // On failure the line goes back in logical order, but with the mark and digit edits already
    // made.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data())) return line;
    fribidi_get_joining_types(str.data(), len, joining.data());
    fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
    fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA, levels.data(),
                  len, joining.data(), str.data());
    if (!fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), len, 0, base, levels.data(), str.data(), nullptr))
        return line;
    std::u32string out;
    out.reserve(str.size());
    for (FriBidiChar c : str)
        if (c != FRIBIDI_CHAR_FILL) out.push_back(char32_t(c));  // the second half of a ligature
    return out;
}
}  // namespace

bool ArabicFixer::IsTashkeel(char32_t c) { return (c >= 0x64B && c <= 0x65F) || c == 0x670 || (c >= 0x6D6 && c <= 0x6ED); }

std::string ArabicFixer::Fix(const std::string& text, bool showTashkeel, bool useHinduNumbers) {
    std::u32string all = Utf8::Decode(text), out, line;
    out.reserve(all.size());
    // Runs one step past the end so that a last line without a newline is flushed too: "a\nb"
    // flushes at i = 1 and i = 3, and only the first puts a newline back.
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == U'\n') {
            out += FixLine(line, showTashkeel, useHinduNumbers);
            if (i < all.size()) out.push_back(U'\n');
            line.clear();
        } else if (all[i] != U'\r') {
            line.push_back(all[i]);
        }
    }
    return Utf8::Encode(out);
}
