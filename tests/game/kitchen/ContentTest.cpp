/*
 * Loads a small kitchen from scene text and checks that the written values reach the components.
 * The text gives each component by type, its fields by name and its links as object paths, and the
 * test looks objects up by the same paths to compare them. Numbers, lists, nested entries,
 * colours, vectors and references are all covered.
 */
#include <gtest/gtest.h>

#include "engine/render/DecalProjector.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/kitchen/Bowl.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/CraftingStation.h"
#include "game/kitchen/DecalSelfDestroy.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/MakingStation.h"
#include "game/kitchen/Marker.h"
#include "game/kitchen/Meat.h"
#include "tests/support/GameScope.h"
#include "tests/support/SceneText.h"

namespace {

// What a designer writes to place the kitchen: every field by its name.
const char* kKitchen = R"({"objects": [
  {"name": "Grill", "components": [{"type": "Grill", "grillSpeed": 6, "isClickable": false}]},
  {"name": "Patty", "components": [{"type": "Burger", "grabObjectID": 12, "interactableName": "Raw Burger",
                                     "meatType": "Raw", "cookValue": 3}]},
  {"name": "Bun", "components": [{"type": "Bun", "grabObjectID": 1, "lettuceObj": {"ref": "Bun/Lettuce"}}],
   "children": [{"name": "Lettuce", "active": false}]},
  {"name": "Bowl", "components": [{"type": "Bowl", "grabObjectID": 20,
                                    "saladAdditions": [{"ref": "Bowl/A"}, {"ref": "Bowl/B"}, {"ref": "Bowl/C"}]}],
   "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]},
  {"name": "Station", "components": [{"type": "CraftingStation", "mainCraftItems": [0, 1, 20, 27],
                                       "bunPos": {"ref": "Station/Pos"}}],
   "children": [{"name": "Pos"}]},
  {"name": "Maker", "components": [{"type": "MakingStation", "objectPositions": [
     {"objectPos": {"ref": "Maker/P0"}}, {"objectPos": {"ref": "Maker/P1"}}, {"objectPos": {"ref": "Maker/P2"}}]}],
   "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}]},
  {"name": "Pen", "components": [{"type": "Marker", "grabObjectID": 40, "markerColors": ["#FF0000", "#00FF00"],
                                   "minTrailDistance": 0.05, "trailSize": [1, 2], "offsetPos": [0, 0.1, 0],
                                   "decal": {"ref": "Pen/Mark"},
                                   "trailDecal": {"ref": "Pen/Mark", "component": "DecalProjector"}}],
   "children": [{"name": "Mark", "active": false, "components": [{"type": "DecalProjector"},
                {"type": "DecalSelfDestroy", "decalChild": {"ref": "Pen/Mark/Visible"}}],
                "children": [{"name": "Visible"}]}]},
  {"name": "Marks", "components": [{"type": "MarkerController"}]}
]})";

TEST(KitchenContentTest, EveryKitchenPieceCanBePlacedFromContent) {
    // Created before the scene is opened and kept until the test ends, as everything below works
    // on the world's active scene.
    GameScope scope;
    // Stops on failure, because the lines below dereference the objects they look up.
    ASSERT_TRUE(OpenSceneText("kitchen.json", kKitchen, "Kitchen", 0));
    auto find = [](const char* path) { return World::Get().activeScene().Find(path); };

    EXPECT_FLOAT_EQ(find("Grill")->GetComponent<Grill>()->grillSpeed, 6);
    Burger* patty = find("Patty")->GetComponent<Burger>();
    EXPECT_EQ(patty->grabObjectID, 12);
    EXPECT_FLOAT_EQ(patty->cookValue, 3);
    // The lettuce is inactive in the text, so both the reference and the lookup have to reach
    // inactive objects.
    EXPECT_EQ(find("Bun")->GetComponent<Bun>()->lettuceObj.get(), find("Bun/Lettuce"));
    EXPECT_EQ(find("Bowl")->GetComponent<Bowl>()->saladAdditions.size(), 3u);
    auto* station = find("Station")->GetComponent<CraftingStation>();
    EXPECT_EQ(station->mainCraftItems, (std::vector<int>{0, 1, 20, 27}));
    // The text refers to the object, while the field holds its transform; the loader picks the
    // part that fits the field.
    EXPECT_EQ(station->bunPos.get(), &find("Station/Pos")->transform());
    auto* maker = find("Maker")->GetComponent<MakingStation>();
    // The size must hold before entry 2 is read. Checking the last entry shows that the nested
    // list kept its order.
    ASSERT_EQ(maker->objectPositions.size(), 3u);
    EXPECT_EQ(maker->objectPositions[2].objectPos.get(), &find("Maker/P2")->transform());
    auto* pen = find("Pen")->GetComponent<Marker>();
    ASSERT_EQ(pen->markerColors.size(), 2u);
    // "#00FF00" has no alpha digits, and the colour comes out fully opaque with alpha 1.
    EXPECT_EQ(pen->markerColors[1], Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(pen->minTrailDistance, 0.05f);
    EXPECT_EQ(pen->trailSize, Vector2(1, 2));
    // The decal field names the same object without a component. Here the added "component" key
    // selects the projector on it.
    EXPECT_EQ(pen->trailDecal.get(), find("Pen/Mark")->GetComponent<DecalProjector>());
    // The reference sits on a child and points one level deeper, so paths are resolved from the
    // top of the scene and not from the object that holds them.
    EXPECT_EQ(find("Pen/Mark")->GetComponent<DecalSelfDestroy>()->decalChild.get(), find("Pen/Mark/Visible"));
}

}  // namespace
