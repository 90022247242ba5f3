/*
 * Opens one scene from JSON text and checks that what was written there arrives in live objects:
 * transforms, component fields of many kinds, references, and events bound to methods. The fixture
 * builds the scene afresh before each test and keeps raw pointers to the objects and components
 * under test. The scene text and the expected values form a pair, so changing one means changing
 * the other. Errors logged along the way are gathered in a list that some tests require to be
 * empty.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "tests/engine/core_math/MathAsserts.h"
#include "tests/engine/data/ContentTypes.h"
#include "tests/support/EngineScope.h"
#include "tests/support/SceneText.h"

namespace {

// The path "Kitchen/Plate" fills spot as a Transform in Griddle but as a SceneObject in a topping:
// the type of the C++ field decides what a reference yields. Four of the five onOpen calls go to
// the Bulb and one to the Door, which the test with the destroyed target relies on.
const char* kKitchen = R"({"objects": [
  {"name": "Kitchen", "layer": 6, "tag": "Station", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
   "components": [{"type": "Griddle", "count": 4, "heat": 180.5, "lit": true, "label": "flat top",
     "size": [1.5, 0.5], "offset": [0, 1, 0], "uv": [0, 0.25, 1, 1], "tilt": [0, 0, 90],
     "tint": "#FF8000", "glow": [0.1, 0.2, 0.3, 0.5],
     "state": "Burned", "byNumber": 2,
     "toppings": [{"id": 7, "amount": 0.5, "name": "cheese", "spot": {"ref": "Kitchen/Plate"}}, {"id": 9}],
     "slots": [1, 2], "tags": ["hot", "greasy"],
     "door": {"ref": "Door"}, "lamp": {"ref": "Ceiling/Bulb"}, "spot": {"ref": "Kitchen/Plate"},
     "lampByType": {"ref": "Ceiling/Bulb", "component": "Lamp"},
     "onOpen": [
       {"target": {"ref": "Ceiling/Bulb"}, "component": "Lamp", "method": "TurnOn"},
       {"target": {"ref": "Ceiling/Bulb"}, "component": "Lamp", "method": "Say", "arg": "order up"},
       {"target": {"ref": "Ceiling/Bulb"}, "component": "Lamp", "method": "SetCount", "arg": 3},
       {"target": {"ref": "Ceiling/Bulb"}, "component": "Lamp", "method": "Hold", "arg": {"ref": "Door"}},
       {"target": {"ref": "Door"}, "component": "GameObject", "method": "SetActive", "arg": false}],
     "onHeat": [
       {"target": {"ref": "Ceiling/Bulb"}, "component": "Lamp", "method": "SetLevel"},
       {"target": {"ref": "Ceiling/Bulb"}, "component": "Lamp", "method": "SetLit", "arg": true}]}],
   "children": [{"name": "Plate", "position": [0, 1, 0]}]},
  {"name": "Door", "active": true},
  {"name": "Ceiling", "children": [
    {"name": "Bulb", "components": [{"type": "Lamp", "enabled": false, "lit": false}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Lamp"}]}]}
]})";

class ContentFields : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        RegisterContentTypes();
        Debug::SetEcho(false);
        // Added before the scene is opened, so errors logged while loading are caught too. The
        // lambda captures this, so TearDown must remove it before the fixture goes. The id is
        // stored before the first ASSERT because gtest runs TearDown even when SetUp fails.
        logId = Debug::AddListener([this](const std::string& m, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
        });
        ASSERT_TRUE(OpenSceneText("scenes/Kitchen.json", kKitchen, "Kitchen", 2));
        Scene& s = World::Get().activeScene();
        kitchen = s.Find("Kitchen");
        door = s.Find("Door");
        bulb = s.Find("Ceiling/Bulb");
        ASSERT_TRUE(kitchen && door && bulb);
        g = kitchen->GetComponent<Griddle>();
        lamp = bulb->GetComponent<Lamp>();
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use these pointers
        // without null checks.
        ASSERT_TRUE(g && lamp);
    }
    void TearDown() override { Debug::RemoveListener(logId); }
    SceneObject *kitchen = nullptr, *door = nullptr, *bulb = nullptr;
    Griddle* g = nullptr;
    Lamp* lamp = nullptr;
    std::vector<std::string> errors;
    int logId = 0;
};

TEST_F(ContentFields, ObjectPropertiesAreRead) {
    Scene& s = World::Get().activeScene();
    EXPECT_EQ(s.name(), "Kitchen");
    EXPECT_EQ(s.buildIndex(), 2);
    EXPECT_EQ(kitchen->layer(), 6);
    EXPECT_EQ(kitchen->tag, "Station");
    EXPECT_TRUE(Near(kitchen->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(kitchen->transform().localRotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(kitchen->transform().localScale(), {2, 2, 2}));
    // Plate is at local (0, 1, 0). The parent's scale of 2 makes that (0, 2, 0), its turn about y
    // changes nothing, and adding (1, 2, 3) gives (1, 4, 3).
    EXPECT_TRUE(Near(s.Find("Kitchen/Plate")->transform().position(), {1, 4, 3}));
    EXPECT_FALSE(s.Find("Ceiling/Hidden")->activeSelf());
    // Kitchen, Plate, Door, Ceiling, Bulb and Hidden: children and inactive objects count too.
    EXPECT_EQ(s.ObjectCount(), 6u);
}

TEST_F(ContentFields, FieldsOfEveryKindAreRead) {
    EXPECT_EQ(g->count, 4);
    EXPECT_FLOAT_EQ(g->heat, 180.5f);
    EXPECT_TRUE(g->lit);
    EXPECT_EQ(g->label, "flat top");
    EXPECT_EQ(g->size.x, 1.5f);
    EXPECT_EQ(g->size.y, 0.5f);
    EXPECT_TRUE(Near(g->offset, {0, 1, 0}));
    EXPECT_EQ(g->uv.y, 0.25f);
    EXPECT_EQ(g->uv.w, 1.0f);
    EXPECT_TRUE(SameRotation(g->tilt, Quaternion::Euler(0, 0, 90)));
    EXPECT_FLOAT_EQ(g->tint.r, 1.0f);
    // Hex 80 is 128 of 255. The six-digit form gives no alpha, which comes out as 1.
    EXPECT_NEAR(g->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(g->tint.b, 0.0f);
    EXPECT_FLOAT_EQ(g->tint.a, 1.0f);
    EXPECT_FLOAT_EQ(g->glow.b, 0.3f);
    EXPECT_FLOAT_EQ(g->glow.a, 0.5f);
    EXPECT_EQ(g->state, Doneness::Burned);
    EXPECT_EQ(g->byNumber, Doneness::Done);
    ASSERT_EQ(g->toppings.size(), 2u);
    EXPECT_EQ(g->toppings[0].id, 7);
    EXPECT_FLOAT_EQ(g->toppings[0].amount, 0.5f);
    EXPECT_EQ(g->toppings[0].name, "cheese");
    EXPECT_EQ(g->toppings[0].spot.get(), kitchen->Find("Plate"));
    EXPECT_EQ(g->toppings[1].id, 9);
    // The second topping gives only its id, so amount keeps the default from the struct.
    EXPECT_EQ(g->toppings[1].amount, 0.0f);
    // Two values for three places: the last one stays 0.
    EXPECT_EQ(g->slots, (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(g->tags, (std::vector<std::string>{"hot", "greasy"}));
}

TEST_F(ContentFields, ReferencesFindObjectsComponentsAndTransforms) {
    EXPECT_EQ(g->door.get(), door);
    EXPECT_EQ(g->lamp.get(), lamp);
    EXPECT_EQ(g->lampByType.get(), lamp);
    EXPECT_EQ(g->spot.get(), &kitchen->Find("Plate")->transform());
    EXPECT_FALSE(g->prefab);
}

TEST_F(ContentFields, ObjectsWakeWhenTheSceneIsActivatedAndKeepTheirSwitches) {
    EXPECT_EQ(lamp->awakes, 1);
    // The Bulb's Lamp is disabled but has still had its Awake, because its object is active.
    // Hidden's Lamp, on an inactive object, has not.
    EXPECT_FALSE(lamp->enabled());
    EXPECT_TRUE(g->enabled());
    EXPECT_TRUE(g->awoken());
    auto hidden = World::Get().activeScene().Find("Ceiling/Hidden")->GetComponent<Lamp>();
    EXPECT_EQ(hidden->awakes, 0);
}

TEST_F(ContentFields, InvokingAnEventCallsEveryBoundMethodWithItsArgument) {
    ASSERT_EQ(g->onOpen.persistent.size(), 5u);
    g->onOpen.Invoke();
    EXPECT_TRUE(lamp->lit);
    EXPECT_EQ(lamp->presses, 1);
    EXPECT_EQ(lamp->said, "order up");
    EXPECT_EQ(lamp->count, 3);
    EXPECT_EQ(lamp->held.get(), door);
    EXPECT_FALSE(door->activeSelf());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ContentFields, ACallBoundWithoutArgumentTakesTheEventsOwn) {
    // SetLevel has no "arg" in the scene, so it receives 0.75. SetLit has its own bound true and
    // receives that instead.
    g->onHeat.Invoke(0.75f);
    EXPECT_FLOAT_EQ(lamp->level, 0.75f);
    EXPECT_TRUE(lamp->lit);
}

TEST_F(ContentFields, ListenersAddedByCodeRunAfterTheBoundCalls) {
    std::vector<std::string> order;
    g->onHeat.AddListener([&](float v) { order.push_back("listener saw level " + std::to_string(int(lamp->level * 100))); });
    // SetLevel stores 0.5 first, so the listener reads 0.5 * 100 = 50. Had it run before the bound
    // calls it would have read the initial 0.
    g->onHeat.Invoke(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"listener saw level 50"}));
}

TEST_F(ContentFields, ACallWhoseTargetWasDestroyedIsSkipped) {
    Destroy(bulb);
    // The step lets the destruction take effect. From here on bulb and lamp must not be used,
    // since their objects are gone.
    World::Get().Step(1.0 / 60);
    ASSERT_EQ(World::Get().activeScene().Find("Ceiling/Bulb"), nullptr);
    g->onOpen.Invoke();
    g->onHeat.Invoke(1.0f);
    EXPECT_FALSE(door->activeSelf());  // the calls whose target is still there run
    // Skipping a call is silent: a vanished target is not reported as an error.
    EXPECT_TRUE(errors.empty());
}

}  // namespace
