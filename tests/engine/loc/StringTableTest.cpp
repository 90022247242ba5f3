/*
 * Parses small CSV tables from memory and checks both the cells and the error messages, then loads
 * the table that ships with the content. Parsing takes the text and the expected locale codes, and
 * cells are found by key and locale index. A damaged table makes Parse() return false but can
 * still answer lookups from the rows it could keep, which is what the table of malformed cases
 * pins down.
 */
#include <gtest/gtest.h>

#include "engine/loc/Localization.h"
#include "engine/loc/StringTable.h"

namespace {
// Positions here are the locale indexes used in lookups, and the first one, en, is the fallback
// named in the messages.
const std::vector<std::string> kLocales = {"en", "fr", "de"};

// A cell a malformed table must still answer; a null `text` means the entry must be absent.
struct Lookup {
    const char* key;
    int locale;
    const char* text;
};

struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> errors;  // each expected as a prefix "t.csv:<line>: <what...>"
    // Number of rows still in the table after parsing, including repaired ones.
    size_t entries;
    std::vector<Lookup> lookups;
};
}  // namespace

TEST(StringTable, QuotingFollowsRfc4180) {
    StringTable t;
    // Mixes CRLF and LF line ends and leaves the last row without one; all three must end a row
    // cleanly.
    std::string csv =
        "Key,en,fr,de\r\n"
        "plain,a,b,c\r\n"
        "\"quoted, comma\",\"He said \"\"hi\"\"\",\"two\nlines\",\"\"\n"
        "after,x,y,z";
    ASSERT_TRUE(t.Parse("t.csv", csv, kLocales)) << (t.errors().empty() ? "" : t.errors()[0]);
    EXPECT_EQ(t.entryCount(), 3u);
    EXPECT_EQ(*t.Find("plain", 2), "c");
    EXPECT_EQ(*t.Find("quoted, comma", 0), "He said \"hi\"");
    // A line break inside quotes belongs to the cell and does not end the row.
    EXPECT_EQ(*t.Find("quoted, comma", 1), "two\nlines");
    EXPECT_EQ(*t.Find("quoted, comma", 2), "");
    EXPECT_EQ(*t.Find("after", 2), "z");
    EXPECT_EQ(t.Find("nothing", 0), nullptr);
}

TEST(StringTable, MalformedTablesNameTheLine) {
    Case cases[] = {
        {"short row keeps its locales", "Key,en,fr,de\na,1,2,3\nb,1,2\nc,1,2,3\n",
         {"t.csv:3: entry \"b\" has 3 fields, the header names 4 (Key and one per locale); de fall back to en"}, 3,
         {{"b", 0, "1"}, {"b", 1, "2"}, {"b", 2, ""}, {"c", 2, "3"}}},
        {"name alone", "Key,en,fr,de\na\nb,1,2,3\n",
         {"t.csv:2: entry \"a\" has 1 fields, the header names 4 (Key and one per locale); it has no text"}, 2,
         {{"a", 0, ""}, {"a", 2, ""}, {"b", 0, "1"}}},
        {"extra field", "Key,en,fr,de\na,1,2,3,4\nb,1,2,3\n",
         {"t.csv:2: entry \"a\" has 5 fields, the header names 4 (Key and one per locale); the fields after"}, 2,
         {{"a", 2, "3"}, {"a", 3, nullptr}, {"b", 0, "1"}}},
        {"duplicate name", "Key,en,fr,de\na,1,2,3\nb,1,2,3\na,4,5,6\n",
         {"t.csv:4: duplicate entry \"a\" (first on line 2); this row is left out"}, 2, {{"a", 0, "1"}}},
        {"quote inside a field", "Key,en,fr,de\na,1,2,3\nb,x\"y,2,3\n",
         {"t.csv:3: entry \"b\": a quote inside field 2, which does not start with a quote"}, 2, {{"b", 0, "x\"y"}}},
        {"text after a closing quote", "Key,en,fr,de\na,\"1\"x,2,3\nb,1,2,3\n",
         {"t.csv:2: entry \"a\": text after the closing quote of field 2"}, 2, {{"a", 0, "1x"}, {"a", 1, "2"}}},
        {"unclosed quote ends at its line", "Key,en,fr,de\na,1,2,3\n\nb,\"1,2,3\nc,1,2,3\n",
         {"t.csv:4: entry \"b\": the quote that opens field 2 is never closed"}, 3,
         {{"b", 0, "1"}, {"b", 2, "3"}, {"c", 2, "3"}}},
        {"unclosed quote in a short row", "Key,en,fr,de\na,\"1\nb,1,2,3\n",
         {"t.csv:2: entry \"a\": the quote that opens field 2 is never closed",
          "t.csv:2: entry \"a\" has 2 fields, the header names 4 (Key and one per locale); fr, de fall back to en"},
         2, {{"a", 0, "1"}, {"b", 2, "3"}}},
        {"line numbers count lines inside quotes", "Key,en,fr,de\na,\"1\n2\n3\",2,3\nb,1,2\n",
         {"t.csv:5: entry \"b\" has 3 fields"}, 2, {{"a", 0, "1\n2\n3"}}},
        {"empty name", "Key,en,fr,de\n,1,2,3\nb,1,2,3\n", {"t.csv:2: an entry without a name (its en text is \"1\")"}, 1,
         {{"", 0, nullptr}, {"b", 0, "1"}}},
        {"wrong header", "Key,en,de,fr\na,1,2,3\n",
         {"t.csv:1: header column 3 is \"de\", expected \"fr\"", "t.csv:1: header column 4 is \"fr\", expected \"de\""}, 0, {}},
        {"missing locale column", "Key,en,fr\na,1,2\n", {"t.csv:1: the header has 3 columns, expected 4"}, 0, {}},
    };
    for (auto& c : cases) {
        StringTable t;
        // False means that errors were recorded, not that the table is empty.
        EXPECT_FALSE(t.Parse("t.csv", c.csv, kLocales)) << c.name;
        // Must be an ASSERT, since the loop below indexes the errors by the expected count.
        ASSERT_EQ(t.errors().size(), c.errors.size()) << c.name << ": " << (t.errors().empty() ? "" : t.errors()[0]);
        for (size_t i = 0; i < c.errors.size(); ++i)
            EXPECT_EQ(t.errors()[i].rfind(c.errors[i], 0), 0u) << c.name << ": " << t.errors()[i];
        EXPECT_EQ(t.entryCount(), c.entries) << c.name;
        for (auto& l : c.lookups) {
            const std::string* got = t.Find(l.key, l.locale);
            // A null text asks for a null result, as for locale 3 in the extra-field case, where
            // the surplus cell must not be reachable.
            if (!l.text) {
                EXPECT_EQ(got, nullptr) << c.name << ": " << l.key << "/" << l.locale;
            } else {
                // Stops before the dereference below if the cell is absent.
                ASSERT_NE(got, nullptr) << c.name << ": " << l.key << "/" << l.locale;
                EXPECT_EQ(*got, l.text) << c.name << ": " << l.key << "/" << l.locale;
            }
        }
    }
}

TEST(StringTable, ShippedTableIsWellFormed) {
    StringTable t;
    // Checked against the engine's own locale list, so adding a locale there without a column in
    // the file fails here.
    EXPECT_TRUE(t.LoadFile(NG_CONTENT_DIR "/loc/LocTable.csv", Localization::localeCodes()))
        << (t.errors().empty() ? "" : t.errors()[0]);
    for (const char* key : {"Day", "You died", "You survived for", "Zoom", "Drop", "Interact", "Throw", "Empty"})
        EXPECT_TRUE(t.HasEntry(key)) << key;
}
