#include "game/bot/CellMap.h"

#include <gtest/gtest.h>

namespace {
constexpr int kFar = CellMap<int>::kHalf + 5;
}

TEST(CellMap, KeepsWhatWasStoredInsideAndBeyondItsWindow) {
    CellMap<int> map;
    struct Case {
        const char* name;
        int x, z;
    };
    // The first cell stored anchors the window; the others fall inside and outside of it.
    const Case cases[] = {
        {"the anchor", 10, -4},
        {"a neighbour", 11, -5},
        {"the window's last column", 10 + CellMap<int>::kHalf - 1, -4},
        {"the window's first row", 10, -4 - CellMap<int>::kHalf},
        {"one past the window", 10 + CellMap<int>::kHalf, -4},
        {"far beyond it", 10 + kFar * 4, -4 - kFar * 3},
        {"far on the other side", -kFar * 2, kFar * 2},
    };
    int value = 1;
    for (const Case& c : cases) map(c.x, c.z) = value++;
    value = 1;
    for (const Case& c : cases) {
        const int* found = map.Find(c.x, c.z);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(*found, value++) << c.name;
    }
    EXPECT_EQ(map.Find(12, -4), nullptr) << "a cell inside the window that was never stored";
    EXPECT_EQ(map.Find(10 + kFar * 4, -3 - kFar * 3), nullptr) << "a cell beyond the window that was never stored";
    EXPECT_EQ(map(13, -4), 0) << "a cell is made with the value of a fresh one";
}

TEST(CellMap, ClearForgetsEveryCellAndMovesTheWindow) {
    CellMap<float> map;
    map(0, 0) = 5;
    map(1, 1) = 6;
    map(kFar, 0) = 7;
    map.Clear();
    EXPECT_EQ(map.Find(0, 0), nullptr);
    EXPECT_EQ(map.Find(1, 1), nullptr);
    EXPECT_EQ(map.Find(kFar, 0), nullptr);
    // Anchored anew far away: the cell that was outside the old window now lies inside the new
    // one, and what the old window held before the Clear does not come back.
    map(kFar, 0) = 8;
    EXPECT_EQ(*map.Find(kFar, 0), 8);
    EXPECT_EQ(map.Find(1, 1), nullptr);
    EXPECT_EQ(map(1, 1), 0.0f);
    EXPECT_EQ(map(0, 0), 0.0f) << "a value from before the Clear is not handed back";
}

TEST(CellMap, ManyClearsKeepTheWindowEmpty) {
    CellMap<int> map;
    for (int i = 0; i < 1000; ++i) {
        map.Clear();
        ASSERT_EQ(map.Find(3, 3), nullptr) << "after clear " << i;
        map(3, 3) = i + 1;
        map(4, 3) += 2;
        ASSERT_EQ(*map.Find(4, 3), 2) << "after clear " << i;
    }
}
