#pragma once
#include <string>

// The Arabic shaping routine: turns logical Arabic text into what a left-to-right text renderer
// draws correctly. Letters become their joined presentation forms (with the lam-alef
// ligatures), every line is put in visual order (right-to-left runs reversed, numbers and Latin
// words kept readable, brackets mirrored), diacritics follow their letter or are dropped, and
// Western digits become Arabic-Indic digits when asked. Lines are handled one by one.
class ArabicFixer {
public:
    static std::string Fix(const std::string& text, bool showTashkeel = true, bool useHinduNumbers = true);
    static bool IsTashkeel(char32_t c);
};
