/*
 * Translates between control names such as "leftShift" and KeyCode values, in both directions. One
 * table of pairs serves both: the lookup by name copies it into a hash map on first use, and the
 * lookup by key scans it in order. An entry added to the table is therefore known to both
 * directions at once.
 */
#include "engine/input/KeyCode.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// Built on the first call and kept for the life of the program, so it can be used before this
// file's own statics would have been set up. The names are string literals, which is why bare
// pointers can be stored.
const std::vector<std::pair<const char*, KeyCode>>& Names() {
    static const std::vector<std::pair<const char*, KeyCode>> names = [] {
        std::vector<std::pair<const char*, KeyCode>> v = {
            {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab}, {"enter", KeyCode::Return},
            {"pause", KeyCode::Pause}, {"escape", KeyCode::Escape}, {"space", KeyCode::Space},
            {"quote", KeyCode::Quote}, {"comma", KeyCode::Comma}, {"minus", KeyCode::Minus},
            {"period", KeyCode::Period}, {"slash", KeyCode::Slash}, {"semicolon", KeyCode::Semicolon},
            {"equals", KeyCode::Equals}, {"leftBracket", KeyCode::LeftBracket}, {"backslash", KeyCode::Backslash},
            {"rightBracket", KeyCode::RightBracket}, {"backquote", KeyCode::BackQuote}, {"delete", KeyCode::Delete},
            {"numpad0", KeyCode::Keypad0}, {"numpad1", KeyCode::Keypad1}, {"numpad2", KeyCode::Keypad2},
            {"numpad3", KeyCode::Keypad3}, {"numpad4", KeyCode::Keypad4}, {"numpad5", KeyCode::Keypad5},
            {"numpad6", KeyCode::Keypad6}, {"numpad7", KeyCode::Keypad7}, {"numpad8", KeyCode::Keypad8},
            {"numpad9", KeyCode::Keypad9}, {"numpadPeriod", KeyCode::KeypadPeriod},
            {"numpadDivide", KeyCode::KeypadDivide}, {"numpadMultiply", KeyCode::KeypadMultiply},
            {"numpadMinus", KeyCode::KeypadMinus}, {"numpadPlus", KeyCode::KeypadPlus},
            {"numpadEnter", KeyCode::KeypadEnter}, {"numpadEquals", KeyCode::KeypadEquals},
            {"upArrow", KeyCode::UpArrow}, {"downArrow", KeyCode::DownArrow}, {"rightArrow", KeyCode::RightArrow},
            {"leftArrow", KeyCode::LeftArrow}, {"insert", KeyCode::Insert}, {"home", KeyCode::Home},
            {"end", KeyCode::End}, {"pageUp", KeyCode::PageUp}, {"pageDown", KeyCode::PageDown},
            {"rightShift", KeyCode::RightShift}, {"leftShift", KeyCode::LeftShift},
            {"rightCtrl", KeyCode::RightControl}, {"leftCtrl", KeyCode::LeftControl},
            {"rightAlt", KeyCode::RightAlt}, {"leftAlt", KeyCode::LeftAlt},
        };
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
        // Relies on KeyCode numbering A to Z without gaps: i = 2 pairs "c" with A + 2. Reordering
        // those enumerators would mismatch the names with no compile error.
        for (int i = 0; i < 26; ++i) v.push_back({letters[i], KeyCode(int(KeyCode::A) + i)});
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // The same rule holds for Alpha0 to Alpha9: "7" becomes Alpha0 + 7. The numpad digits have
        // names of their own above.
        for (int i = 0; i < 10; ++i) v.push_back({digits[i], KeyCode(int(KeyCode::Alpha0) + i)});
        static const char* fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
        // F1 to F12 must be consecutive too; "f12" is F1 + 11.
        for (int i = 0; i < 12; ++i) v.push_back({fkeys[i], KeyCode(int(KeyCode::F1) + i)});
        return v;
    }();
    return names;
}
}  // namespace

// The match is exact and case-sensitive: "leftShift" is found, "LeftShift" yields KeyCode::None,
// as does the empty name.
KeyCode KeyFromControlName(const std::string& name) {
    static const std::unordered_map<std::string, KeyCode> map = [] {
        std::unordered_map<std::string, KeyCode> m;
        for (auto& [n, k] : Names()) m[n] = k;
        return m;
    }();
    auto it = map.find(name);
    return it == map.end() ? KeyCode::None : it->second;
}

// A linear scan; a key that is not in the table yields the empty string, so callers must expect a
// key without a name.
std::string KeyControlName(KeyCode key) {
    for (auto& [n, k] : Names())
        if (k == key) return n;
    return "";
}
