#include <gtest/gtest.h>

#include "engine/text/ArabicFixer.h"
#include "engine/text/Utf8.h"

namespace {
std::u32string Fix(const std::u32string& s, bool tashkeel = true, bool hindu = true) {
    return Utf8::Decode(ArabicFixer::Fix(Utf8::Encode(s), tashkeel, hindu));
}
}  // namespace

TEST(ArabicFixer, JoinsLettersAndReversesTheLine) {
    // salaam: seen (initial), lam-alef (final ligature), meem (isolated), drawn from the left.
    EXPECT_EQ(Fix(U"\u0633\u0644\u0627\u0645"), U"\uFEE1\uFEFC\uFEB3");
    // baa alone and two joined letters
    EXPECT_EQ(Fix(U"\u0628"), U"\uFE8F");
    EXPECT_EQ(Fix(U"\u0628\u0628"), U"\uFE90\uFE91");
}

TEST(ArabicFixer, DigitsAndLatinRunsStayReadable) {
    // "day 4": the number keeps its place at the reading start (the right end).
    EXPECT_EQ(Fix(U"\u064A\u0648\u0645 12", true, true), U"\u0661\u0662 \uFEE1\uFEEE\uFEF3");
    EXPECT_EQ(Fix(U"\u064A\u0648\u0645 12", true, false), U"12 \uFEE1\uFEEE\uFEF3");
    EXPECT_EQ(Fix(U"No translation found", true, true), U"No translation found");
}

TEST(ArabicFixer, DiacriticsFollowTheirLetterOrAreDropped) {
    // baa with fatha, then another baa: the mark stays right after its letter in drawing order.
    std::u32string in = U"\u0628\u064E\u0628";
    EXPECT_EQ(Fix(in, true), U"\uFE90\uFE91\u064E");
    EXPECT_EQ(Fix(in, false), U"\uFE90\uFE91");
}

TEST(ArabicFixer, LinesStayInOrder) {
    EXPECT_EQ(Fix(U"\u0628\n\u0628\u0628"), U"\uFE8F\n\uFE90\uFE91");
    EXPECT_EQ(Fix(U""), U"");
}
