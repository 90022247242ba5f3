/*
 * Checks the shipped string tables from two sides: that LocTable is complete and written in the
 * right scripts, and that every entry name found in the content's JSON exists in the table it
 * refers to. For the second, ScanContent parses each JSON file and CollectEntries walks it,
 * turning each name into an EntryUse that remembers where it stood; the last test then looks each
 * one up. The walker is itself tested on a small document with known answers. Problems are
 * gathered in lists and reported together, so one run shows them all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/loc/Localization.h"
#include "engine/loc/StringTable.h"

namespace {

// The table an entry name belongs to when the content does not name one.
const std::string kTable = "LocTable";

// A place in content that names a string-table entry.
struct EntryUse {
    std::string table;
    std::string entry;
    std::string where;  // file#JSON pointer
    // Compares all three members, so the walker's test checks the reported place as well as the
    // name.
    bool operator==(const EntryUse&) const = default;
};

// Lets a failed comparison print readable uses instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const EntryUse& u) { return os << u.where << " -> " << u.table << ":" << u.entry; }

// Escapes a key as JSON Pointer requires, since a bare slash would read as a step down. Each
// character of the key is handled once, so the tilde of a fresh "~1" is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string PointerToken(const std::string& key) {
    std::string t;
    for (char c : key) {
        if (c == '~') t += "~0";
        else if (c == '/') t += "~1";
        else t += c;
    }
    return t;
}

// Scene events that call these pass an entry name as their argument.
bool TakesEntry(const std::string& method) { return method == "SetInteractableName" || method == "ChangeLocalizationTo"; }

// Every entry name a content document uses: hover names, string bindings, the whiteboard's item
// names, dialog texts and entry names passed by scene events.
void CollectEntries(const nlohmann::json& j, const std::string& file, const std::string& pointer, std::vector<EntryUse>& out) {
    // Array elements are addressed by index, so the third element under "/objects" gets the
    // pointer "/objects/2".
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) CollectEntries(j[i], file, pointer + "/" + std::to_string(i), out);
        return;
    }
    if (!j.is_object()) return;
    // Records a name only if it is a non-empty string; an empty one means no entry is used. The
    // path is relative to the current object, whose own pointer is put in front of it.
    auto use = [&](const std::string& table, const nlohmann::json& value, const std::string& path) {
        if (value.is_string() && !value.get<std::string>().empty())
            out.push_back({table, value.get<std::string>(), file + "#" + pointer + "/" + path});
    };
    // Gives an empty string for a key that is absent or not a string, so the comparisons below
    // need no checks of their own.
    auto text = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string type = text("type");
    // These two keys count in any object, whatever its type, whereas "entry" counts only in a
    // LocalizeStringEvent because other components may use that key for something else.
    if (auto it = j.find("interactableName"); it != j.end()) use(kTable, *it, "interactableName");
    if (auto it = j.find("dialogText"); it != j.end()) use(kTable, *it, "dialogText");
    if (type == "LocalizeStringEvent") {
        const std::string table = text("table");
        if (auto it = j.find("entry"); it != j.end()) use(table.empty() ? kTable : table, *it, "entry");
    }
    if (type == "WhiteBoard") {
        auto it = j.find("allAddOnTexts");
        if (it != j.end() && it->is_array())
            for (size_t i = 0; i < it->size(); ++i)
                if ((*it)[i].is_object() && (*it)[i].contains("text"))
                    use(kTable, (*it)[i]["text"], "allAddOnTexts/" + std::to_string(i) + "/text");
    }
    // The contains check has to come first: indexing a const JSON object with an absent key is not
    // allowed.
    if (TakesEntry(text("method")) && j.contains("arg")) use(kTable, j["arg"], "arg");
    // Descends into every member, including those just recorded. Nothing is recorded twice,
    // because a plain string is neither array nor object and returns at once.
    for (auto& [key, value] : j.items()) CollectEntries(value, file, pointer + "/" + PointerToken(key), out);
}

struct ContentScan {
    std::vector<EntryUse> uses;
    std::vector<std::string> errors;
};

ContentScan ScanContent(const std::filesystem::path& root) {
    ContentScan scan;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the reports the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = std::filesystem::relative(path, root).generic_string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            CollectEntries(nlohmann::json::parse(text.str()), name, "", scan.uses);
        } catch (const nlohmann::json::parse_error& e) {
            // A file that does not parse adds an error and no uses, and the scan goes on with the
            // next one.
            scan.errors.push_back(name + ": " + e.what());
        }
    }
    return scan;
}

std::unique_ptr<StringTable> LoadShipped(const std::string& table) {
    auto t = std::make_unique<StringTable>();
    // The macro must be a string literal, as it is joined to "/loc/" at compile time. The table is
    // returned even when loading failed, so callers have to look at errors() themselves.
    t->LoadFile(NG_CONTENT_DIR "/loc/" + table + ".csv", Localization::localeCodes());
    return t;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow, and the masks below strip its length bits.
        // For D0 96, one byte follows: 0x10 shifted left by 6, plus 0x16, gives U+0416. The text
        // is taken to be well-formed UTF-8; the inner loop only makes sure not to read past the
        // end of a character cut short.
        int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// The letters of a cell outside rich-text tags.
std::vector<char32_t> Letters(const std::string& cell) {
    // Tags are dropped because their names are Latin and would look like untranslated words.
    // Everything else stays, digits, spaces and punctuation included, and a "<" that is never
    // closed drops the rest of the cell.
    std::vector<char32_t> out;
    bool inTag = false;
    for (char32_t cp : CodePoints(cell)) {
        if (cp == U'<') inTag = true;
        else if (cp == U'>') inTag = false;
        else if (!inTag) out.push_back(cp);
    }
    return out;
}

// Both ends of the range are included.
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
bool Cyrillic(char32_t c) { return In(c, 0x0400, 0x04FF); }
bool Arabic(char32_t c) { return In(c, 0x0600, 0x06FF); }
bool Hangul(char32_t c) { return In(c, 0xAC00, 0xD7AF) || In(c, 0x1100, 0x11FF); }
// Japanese and Chinese share this range, so it cannot tell a text in one from a text in the other.
bool Han(char32_t c) { return In(c, 0x4E00, 0x9FFF); }
bool Kana(char32_t c) { return In(c, 0x3040, 0x30FF); }
// The two code points left out are the multiplication and division signs, which sit among the
// accented letters.
bool Latin(char32_t c) { return In(c, U'A', U'Z') || In(c, U'a', U'z') || (In(c, 0x00C0, 0x024F) && c != 0x00D7 && c != 0x00F7); }

// Two Latin letters in a row: a word left in Latin script (a lone axis letter like X is fine).
bool HasLatinWord(const std::vector<char32_t>& letters) {
    // Starts at the second letter, so a cell with none or one gives false. Since tags are already
    // gone, letters on either side of a tag count as neighbours.
    for (size_t i = 1; i < letters.size(); ++i)
        if (Latin(letters[i - 1]) && Latin(letters[i])) return true;
    return false;
}

class ShippedLocTable : public ::testing::Test {
protected:
    // The table is loaded once for the whole suite and shared by its tests, which only read it.
    // The raw pointer owns it until TearDownTestSuite deletes it.
    static void SetUpTestSuite() { table = LoadShipped(kTable).release(); }
    static void TearDownTestSuite() {
        delete table;
        table = nullptr;
    }
    static StringTable* table;
};
StringTable* ShippedLocTable::table = nullptr;

TEST_F(ShippedLocTable, LoadsWithoutErrors) {
    EXPECT_TRUE(table->errors().empty()) << Joined(table->errors());
    // Without this, an empty table would let the loops over its keys pass with nothing checked.
    EXPECT_GT(table->entryCount(), 0u);
}

TEST_F(ShippedLocTable, EveryEntryIsFilledInEveryLocale) {
    const auto codes = Localization::localeCodes();
    std::vector<std::string> gaps;
    for (const std::string& key : table->keys())
        for (size_t l = 0; l < codes.size(); ++l) {
            // A locale's column number is its position in localeCodes(), the same list the table
            // was loaded with.
            const std::string* cell = table->Find(key, int(l));
            if (!cell || cell->empty()) gaps.push_back("\"" + key + "\" has no " + codes[l] + " text");
        }
    EXPECT_TRUE(gaps.empty()) << Joined(gaps);
}

// A text copied over from another column instead of translated shows up as the wrong script.
TEST_F(ShippedLocTable, LocalesWithTheirOwnScriptAreWrittenInIt) {
    struct Case {
        const char* code;
        const char* script;
        bool (*has)(char32_t);
    } cases[] = {
        {"ru", "Cyrillic", [](char32_t c) { return Cyrillic(c); }},
        {"uk", "Cyrillic", [](char32_t c) { return Cyrillic(c); }},
        {"sr-Cyrl", "Cyrillic", [](char32_t c) { return Cyrillic(c); }},
        {"ar", "Arabic", [](char32_t c) { return Arabic(c); }},
        {"ja", "kana or kanji", [](char32_t c) { return Kana(c) || Han(c); }},
        {"zh-Hans", "Han characters", [](char32_t c) { return Han(c); }},
        {"ko", "Hangul", [](char32_t c) { return Hangul(c); }},
    };
    const auto codes = Localization::localeCodes();
    std::vector<std::string> wrong;
    for (const Case& c : cases) {
        // An unknown code makes find return the end, so the index equals the size and the
        // assertion below stops the test before a wrong column is read.
        const int locale = int(std::find(codes.begin(), codes.end(), c.code) - codes.begin());
        ASSERT_LT(size_t(locale), codes.size()) << c.code;
        for (const std::string& key : table->keys()) {
            const std::string* cell = table->Find(key, locale);
            // An absent cell is left to EveryEntryIsFilledInEveryLocale. A cell that is present
            // but empty has no letters and is reported here too.
            if (!cell) continue;
            const auto letters = Letters(*cell);
            // One letter of the right script is enough, so a foreign name inside a translated text
            // is accepted.
            if (std::none_of(letters.begin(), letters.end(), c.has))
                wrong.push_back(std::string(c.code) + " \"" + key + "\" = \"" + *cell + "\" has no " + c.script);
            // Serbian is written in both scripts, so a half-converted text is a likely slip; this
            // locale alone must also be free of Latin words.
            if (std::string(c.code) == "sr-Cyrl" && HasLatinWord(letters))
                wrong.push_back("sr-Cyrl \"" + key + "\" = \"" + *cell + "\" is partly in Latin script");
        }
    }
    EXPECT_TRUE(wrong.empty()) << Joined(wrong);
}

// Entries the game's code looks up or assigns by name.
TEST_F(ShippedLocTable, HoldsTheEntriesTheCodeAsksFor) {
    std::vector<std::string> missing;
    for (const char* key : {// screens and HUD
                            "Day", "You died", "You survived for", "Orders", "Empty", "Zoom", "Drop", "Interact", "Throw",
                            // what items become on the grill and the stations
                            "Cooked Burger", "Burned Burger", "Cooked Sausage", "Burned Sausage", "Fried Egg", "Burned Egg",
                            "Burger", "Hotdog", "Salad", "Pancakes", "Eggs & Sausages",
                            // cabinet doors
                            "Open", "Close", "Locked"})
        if (!table->HasEntry(key)) missing.push_back(key);
    EXPECT_TRUE(missing.empty()) << Joined(missing);
}

TEST(ContentEntryScan, FindsEveryWayContentNamesAnEntry) {
    // Mixes names that must be found with look-alikes that must not: empty strings, an "entry" on
    // a Text component, the text of a mesh and the argument of a Play event. The "a/b~c" key tests
    // the pointer's escaping.
    const auto doc = nlohmann::json::parse(R"({
      "objects": [
        {"name": "Box", "template": "PackageBox",
         "components": [{"type": "PackageBox", "interactableName": "Patties"}]},
        {"name": "Door", "components": [{"type": "CabinetDoor", "interactableName": ""}]},
        {"name": "Label", "components": [
          {"type": "LocalizeStringEvent", "entry": "Day"},
          {"type": "LocalizeStringEvent", "table": "Menus", "entry": "Play"},
          {"type": "LocalizeStringEvent", "entry": ""},
          {"type": "Text", "text": "not an entry", "entry": "nor this"}]},
        {"name": "Board", "components": [{"type": "WhiteBoard", "allAddOnTexts": [
          {"circleColor": "#FFFFFF", "text": "Ketchup"}, {"circleColor": "#000000", "text": ""}]}]},
        {"name": "Sign", "components": [{"type": "MeshRenderer", "mesh": {"shape": "text", "text": "OPEN"}}]},
        {"name": "Trigger", "components": [{"type": "ReactionObject", "allReactions": [{"events": [
          {"target": {"ref": "Bun"}, "component": "Interactable", "method": "SetInteractableName", "arg": "Burger"},
          {"target": {"ref": "Hint"}, "component": "LocalizeString", "method": "ChangeLocalizationTo", "arg": "Zoom"},
          {"target": {"ref": "Bell"}, "component": "AudioSource", "method": "Play", "arg": "Loud"}]}]}]},
        {"name": "Odd", "extra": {"a/b~c": {"interactableName": "Odd Key"}}},
        {"name": "Talk", "components": [{"type": "DialogController", "allDialogs": [{"dialogName": "3 hi",
          "dialogsChildTexts": [{"dialogText": "Hello there."}, {"dialogText": ""}]}]}]}
      ]
    })");
    std::vector<EntryUse> found;
    CollectEntries(doc, "t.json", "", found);
    const std::vector<EntryUse> expected = {
        {kTable, "Patties", "t.json#/objects/0/components/0/interactableName"},
        {kTable, "Day", "t.json#/objects/2/components/0/entry"},
        {"Menus", "Play", "t.json#/objects/2/components/1/entry"},
        {kTable, "Ketchup", "t.json#/objects/3/components/0/allAddOnTexts/0/text"},
        {kTable, "Burger", "t.json#/objects/5/components/0/allReactions/0/events/0/arg"},
        {kTable, "Zoom", "t.json#/objects/5/components/0/allReactions/0/events/1/arg"},
        {kTable, "Odd Key", "t.json#/objects/6/extra/a~1b~0c/interactableName"},
        {kTable, "Hello there.", "t.json#/objects/7/components/0/allDialogs/0/dialogsChildTexts/0/dialogText"},
    };
    // Order matters in this comparison: array elements come in document order, and an object's own
    // names come before those nested inside it.
    EXPECT_EQ(found, expected);
}

TEST(ShippedContent, EveryEntryItNamesIsInItsTable) {
    const ContentScan scan = ScanContent(NG_CONTENT_DIR);
    EXPECT_TRUE(scan.errors.empty()) << Joined(scan.errors);
    // A scan that finds no names at all must fail rather than count as nothing missing.
    ASSERT_FALSE(scan.uses.empty()) << "no entry names found under " NG_CONTENT_DIR;

    std::map<std::string, std::unique_ptr<StringTable>> tables;
    std::vector<std::string> missing;
    for (const EntryUse& use : scan.uses) {
        // The first use of a table inserts a null pointer, which the next line fills through the
        // reference, so each table is read from disk once however many entries refer to it.
        auto& t = tables[use.table];
        if (!t) t = LoadShipped(use.table);
        // A table with load errors is reported at each place that uses it, with its first error,
        // instead of calling every entry missing.
        if (!t->errors().empty()) missing.push_back(use.where + ": table \"" + use.table + "\" does not load: " + t->errors()[0]);
        else if (!t->HasEntry(use.entry)) missing.push_back(use.where + ": \"" + use.entry + "\" is not in " + use.table);
    }
    EXPECT_TRUE(missing.empty()) << Joined(missing);
}

}  // namespace
