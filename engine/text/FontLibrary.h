#pragma once
#include <string>
#include <vector>

class Font;

// The named fonts of the game, read from content/fonts.json:
//   {"default": "default",
//    "fonts": {"default": {"files": ["/usr/share/fonts/...ttf", ...], "face": 0, "fallbacks": ["..."]}, ...}}
// The first file of "files" that exists is used; every font falls back to the default font for
// characters it lacks. Fonts are opened on first use.
class FontLibrary {
public:
    // Reads the font list; false and a message naming the file and JSON pointer on bad input.
    static bool Load(const std::string& file, std::string* error);
    // Loads content/fonts.json once when nothing was loaded yet.
    static bool EnsureLoaded();
    // The font of that name, or null (with one logged line) when there is none or it cannot be opened.
    static Font* Get(const std::string& name);
    static bool Has(const std::string& name);
    static Font* Default();
    static std::vector<std::string> Names();
    // Forgets every font (tests).
    static void Clear();
};
