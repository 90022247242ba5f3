#include <gtest/gtest.h>

#include "engine/loc/Localization.h"
#include "engine/loc/StringTable.h"

namespace {
const std::vector<std::string> kLocales = {"en", "fr", "de"};

struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> errors;  // each expected as a prefix "t.csv:<line>: <what...>"
    size_t entries;
};
}  // namespace

TEST(StringTable, QuotingFollowsRfc4180) {
    StringTable t;
    std::string csv =
        "Key,en,fr,de\r\n"
        "plain,a,b,c\r\n"
        "\"quoted, comma\",\"He said \"\"hi\"\"\",\"two\nlines\",\"\"\n"
        "after,x,y,z";
    ASSERT_TRUE(t.Parse("t.csv", csv, kLocales)) << (t.errors().empty() ? "" : t.errors()[0]);
    EXPECT_EQ(t.entryCount(), 3u);
    EXPECT_EQ(*t.Find("plain", 2), "c");
    EXPECT_EQ(*t.Find("quoted, comma", 0), "He said \"hi\"");
    EXPECT_EQ(*t.Find("quoted, comma", 1), "two\nlines");
    EXPECT_EQ(*t.Find("quoted, comma", 2), "");
    EXPECT_EQ(*t.Find("after", 2), "z");
    EXPECT_EQ(t.Find("nothing", 0), nullptr);
}

TEST(StringTable, MalformedTablesNameTheLine) {
    Case cases[] = {
        {"wrong column count", "Key,en,fr,de\na,1,2,3\nb,1,2\nc,1,2,3\n", {"t.csv:3: 3 fields, expected 4"}, 2},
        {"duplicate key", "Key,en,fr,de\na,1,2,3\nb,1,2,3\na,4,5,6\n", {"t.csv:4: duplicate key \"a\" (first on line 2)"}, 2},
        {"quote inside a field", "Key,en,fr,de\na,1,2,3\nb,x\"y,2,3\n", {"t.csv:3: a quote inside a field"}, 1},
        {"text after a closing quote", "Key,en,fr,de\na,\"1\"x,2,3\nb,1,2,3\n", {"t.csv:2: text after the closing quote"}, 1},
        {"unclosed quote keeps the rows before it", "Key,en,fr,de\na,1,2,3\n\nb,\"1,2,3\nc,1,2,3\n",
         {"t.csv:4: a quoted field is never closed"}, 1},
        {"line numbers count lines inside quotes", "Key,en,fr,de\na,\"1\n2\n3\",2,3\nb,1,2\n", {"t.csv:5: 3 fields"}, 1},
        {"empty key", "Key,en,fr,de\n,1,2,3\n", {"t.csv:2: an entry without a key"}, 0},
        {"wrong header", "Key,en,de,fr\na,1,2,3\n",
         {"t.csv:1: header column 3 is \"de\", expected \"fr\"", "t.csv:1: header column 4 is \"fr\", expected \"de\""}, 0},
        {"missing locale column", "Key,en,fr\na,1,2\n", {"t.csv:1: the header has 3 columns, expected 4"}, 0},
    };
    for (auto& c : cases) {
        StringTable t;
        EXPECT_FALSE(t.Parse("t.csv", c.csv, kLocales)) << c.name;
        ASSERT_EQ(t.errors().size(), c.errors.size()) << c.name << ": " << (t.errors().empty() ? "" : t.errors()[0]);
        for (size_t i = 0; i < c.errors.size(); ++i)
            EXPECT_EQ(t.errors()[i].rfind(c.errors[i], 0), 0u) << c.name << ": " << t.errors()[i];
        EXPECT_EQ(t.entryCount(), c.entries) << c.name;
    }
}

TEST(StringTable, ShippedTableIsWellFormed) {
    StringTable t;
    EXPECT_TRUE(t.LoadFile(NG_CONTENT_DIR "/loc/LocTable.csv", Localization::localeCodes()))
        << (t.errors().empty() ? "" : t.errors()[0]);
    for (const char* key : {"Day", "You died", "You survived for", "Zoom", "Drop", "Interact", "Throw", "Empty"})
        EXPECT_TRUE(t.HasEntry(key)) << key;
}
