#include "../player/PlayerScene.h"
#include "game/kitchen/Marker.h"
#include "game/kitchen/SauceBottle.h"

namespace {

using ToolHints = PlayerScene;

// The HUD offers the use button for tools that have a use action and the change-colour button
// for the one tool with a secondary action.
TEST_F(ToolHints, TheHeldObjectDecidesWhichButtonsTheHudOffers) {
    enum Kind { Plain, Bottle, Pen };
    struct Case {
        const char* name;
        Kind kind;
        bool use, colour;
    };
    const std::vector<Case> cases = {
        {"plain ingredient", Plain, false, false},
        {"sauce bottle", Bottle, true, false},
        {"marker", Pen, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabObject* g = c.kind == Plain    ? Grabbable("Patty")
                        : c.kind == Bottle ? static_cast<GrabObject*>(Grabbable<SauceBottle>("Ketchup"))
                                           : Grabbable<Marker>("Marker");
        Frame(2);
        Click(kLeft);
        ASSERT_EQ(player->getGrabObj(), g);
        EXPECT_TRUE(hud->buttonsHeld);
        EXPECT_EQ(hud->buttonsUse, c.use);
        EXPECT_EQ(hud->buttonsColour, c.colour);
        Click(kRight);
        EXPECT_FALSE(hud->buttonsHeld);
        EXPECT_FALSE(hud->buttonsUse);
        EXPECT_FALSE(hud->buttonsColour);
        Destroy(&g->gameObject());
        Frame();
    }
}

}  // namespace
