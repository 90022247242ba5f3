/*
 * Turns text with tags into a flat list of characters, each carrying the colour and size in force
 * where it stood. Parse walks the text once and hands the inside of a possible tag to ApplyTag,
 * which pushes or pops a style on one of two stacks; the stack tops are stamped on the characters
 * that follow. A tag that ApplyTag refuses leaves the stacks alone and comes out as ordinary
 * characters. StripTags runs the same parser, so stripping and layout agree on what a tag is.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {
// An empty result also means the input held a non-ASCII character; callers reject both cases with
// one empty check.
std::string Ascii(std::u32string_view v) {
    std::string s;
    s.reserve(v.size());
    for (char32_t c : v) {
        if (c >= 0x80) return {};
        s.push_back(char(c));
    }
    return s;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length test keeps a lone quote from counting as both ends of a pair.
std::string Unquote(std::string s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
    return s;
}

// The whole string must be a number: 12 passes, 12x fails because strtof stops at the x, short of
// the end.
bool ParseNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

// A tag the parser understands, applied to the style stacks; false: show it as text.
struct Stacks {
    // The bottom entries are the text's own colour and size. Closing tags never pop them, so
    // front() and back() stay valid.
    std::vector<Color> colors;
    std::vector<float> sizes;
};

bool ApplyTag(std::u32string_view body, Stacks& st, float baseSize, bool& lineBreak) {
    std::string tag = Ascii(body);
    if (tag.empty()) return false;
    std::string name = tag, value;
    size_t eq = tag.find('=');
    if (eq != std::string::npos) {
        name = tag.substr(0, eq);
        value = Unquote(tag.substr(eq + 1));
    }
    for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name == "br" && value.empty()) {
        lineBreak = true;
        return true;
    }
    if (name == "color") {
        Color c;
        std::u32string v(value.begin(), value.end());
        if (!RichText::ParseColor(v, c)) return false;
        // Using front() keeps nested tags from multiplying their alphas: with a text alpha of 0.5,
        // #F00 gives 0.5 at any depth.
        c.a *= st.colors.front().a;  // a tag sets the colour; the text's own alpha still fades it
        st.colors.push_back(c);
        return true;
    }
    if (name == "/color") {
        if (st.colors.size() > 1) st.colors.pop_back();
        return true;
    }
    if (name == "size") {
        // A percentage refers to the base size, a signed number to the current one: with base 20
        // inside <size=40>, 50% gives 10 and +5 gives 45.
        float cur = st.sizes.back(), v = 0;
        if (!value.empty() && value.back() == '%') {
            if (!ParseNumber(value.substr(0, value.size() - 1), v)) return false;
            st.sizes.push_back(baseSize * v / 100.0f);
        } else if (!value.empty() && value.size() > 2 && value.substr(value.size() - 2) == "px") {
            if (!ParseNumber(value.substr(0, value.size() - 2), v)) return false;
            st.sizes.push_back(v);
        } else if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
            if (!ParseNumber(value, v)) return false;
            st.sizes.push_back(std::max(0.0f, cur + v));
        } else {
            if (!ParseNumber(value, v)) return false;
            st.sizes.push_back(std::max(0.0f, v));
        }
        return true;
    }
    if (name == "/size") {  // also "</size=N>": the value of a closing tag does not matter
        if (st.sizes.size() > 1) st.sizes.pop_back();
        return true;
    }
    return false;
}
}  // namespace

bool RichText::ParseColor(std::u32string_view value, Color& out) {
    std::string v = Unquote(Ascii(value));
    if (v.empty()) return false;
    if (v[0] == '#') {
        if (v.size() == 4) {
            int d[3];
            for (int i = 0; i < 3; ++i)
                if ((d[i] = Hex(v[1 + i])) < 0) return false;
            // Times 17 doubles the hex digit: 8 becomes 136, which is 0x88, and F becomes 255.
            out = Color(d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, 1.0f);
            return true;
        }
        if (v.size() != 7 && v.size() != 9) return false;
        for (size_t i = 1; i < v.size(); ++i)
            if (Hex(v[i]) < 0) return false;
        return Color::FromHex(v, out);
    }
    for (auto& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, Color> names[] = {
        {"black", Color(0, 0, 0)},       {"blue", Color(0, 0, 1)},          {"green", Color(0, 0.502f, 0)},
        {"orange", Color(1, 0.502f, 0)}, {"purple", Color(0.627f, 0.125f, 0.941f)}, {"red", Color(1, 0, 0)},
        {"white", Color(1, 1, 1)},       {"yellow", Color(1, 1, 0)},        {"grey", Color(0.5f, 0.5f, 0.5f)},
        {"gray", Color(0.5f, 0.5f, 0.5f)}, {"cyan", Color(0, 1, 1)},        {"magenta", Color(1, 0, 1)},
    };
    for (auto& [n, c] : names)
        if (v == n) {
            out = c;
            return true;
        }
    return false;
}

void RichText::Parse(std::u32string_view text, Color baseColor, float baseSize, bool rich, std::vector<RichChar>& out) {
    out.clear();
    out.reserve(text.size());
    Stacks st;
    st.colors.push_back(baseColor);
    st.sizes.push_back(baseSize);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (rich && c == U'<') {
            size_t close = text.find(U'>', i + 1);
            size_t reopen = text.find(U'<', i + 1);
            // A '<' opens a tag only if a '>' comes before the next '<' with something in between.
            // In "a < b<br>" the first '<' is therefore text and <br> still works.
            if (close != std::u32string_view::npos && (reopen == std::u32string_view::npos || reopen > close) && close > i + 1) {
                bool lineBreak = false;
                if (ApplyTag(text.substr(i + 1, close - i - 1), st, baseSize, lineBreak)) {
                    if (lineBreak) out.push_back({U'\n', st.colors.back(), st.sizes.back(), uint32_t(i)});
                    i = close;
                    continue;
                }
            }
        }
        // Dropped even when rich is false, so "\r\n" makes one line break; source still counts it.
        if (c == U'\r') continue;
        out.push_back({c, st.colors.back(), st.sizes.back(), uint32_t(i)});
    }
}

std::u32string RichText::StripTags(std::u32string_view text) {
    std::vector<RichChar> chars;
    Parse(text, Color::white, 1, true, chars);
    std::u32string s;
    for (auto& c : chars) s.push_back(c.cp);
    return s;
}
