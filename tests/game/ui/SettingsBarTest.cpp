/*
 * Checks how a settings row steps through its list of names: a click moves the index past blocked
 * entries, wraps at both ends and writes the new name to the label within the same call.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/TextGraphic.h"
#include "game/ui/SettingsBar.h"
#include "tests/support/GameScope.h"

namespace {
class SettingsBarTest : public ::testing::Test {
protected:
    GameScope scope;
    void SetUp() override {
        SceneObject* o = World::Get().CreateObject("Row");
        bar = o->AddComponent<SettingsBar>();
        bar->settingsValuesGroup = {"Low", "Medium", "High", "Ultra"};
        bar->blockedIds = {1};
        bar->valueText = World::Get().CreateObject("Value")->AddComponent<TextMeshUI>();
    }
    SettingsBar* bar = nullptr;
};
}  // namespace

TEST_F(SettingsBarTest, SteppingSkipsBlockedIndicesAndWraps) {
    // With index 1 of 0 to 3 blocked, next from 0 passes 1 and lands on 2, and previous from 2
    // lands on 0. Next from 3 wraps to 0, previous from 0 to 3.
    struct Case {
        int from;
        bool next;
        int to;
    } cases[] = {{0, true, 2}, {3, true, 0}, {2, false, 0}, {0, false, 3}, {2, true, 3}, {3, false, 2}};
    for (auto& c : cases) {
        bar->currentSettingsGroupID = c.from;
        if (c.next) bar->ClickNext();
        else bar->ClickPrevious();
        EXPECT_EQ(bar->currentSettingsGroupID, c.to) << c.from << (c.next ? " next" : " previous");
        EXPECT_EQ(bar->valueText->text, bar->settingsValuesGroup[size_t(c.to)]);
    }
}

TEST_F(SettingsBarTest, EveryIndexBlockedLandsOnZero) {
    bar->blockedIds = {0, 1, 2, 3};
    EXPECT_EQ(bar->getFirstNonClocked(), 0);
    EXPECT_EQ(bar->getLastNonBlocked(), 0);
    bar->currentSettingsGroupID = 2;
    bar->ClickNext();
    EXPECT_EQ(bar->currentSettingsGroupID, 0);
    bar->ClickPrevious();
    EXPECT_EQ(bar->currentSettingsGroupID, 0);
}

TEST_F(SettingsBarTest, StartShowsTheCurrentName) {
    bar->currentSettingsGroupID = 3;
    // No click happens here, so the label's text has to come from the row's own start in the first
    // frame.
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(bar->valueText->text, "Ultra");
}
