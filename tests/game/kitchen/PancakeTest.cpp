/*
 * Follows pancakes from a squeezed batter bottle to a plate. Holding the aim on the grill for a
 * second makes a copy of a template pancake, which first grows and then gathers cook value until
 * it is done and later burned. The tests drive this through the player's view and the use key, or
 * copy the template themselves and feed it cook values directly. They also cover what stops a
 * pour, how raw pancakes vanish, and how three done ones change the plate they are put on.
 */
#include <gtest/gtest.h>

#include "engine/render/DecalProjector.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/kitchen/CraftingStation.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/Meat.h"
#include "game/kitchen/PancakeMix.h"
#include "game/kitchen/Plate.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

// A grill on the counter ahead, a plain counter to its right, the batter bottle on the shelf
// and the pancake template where the game manager keeps it.
class PancakeTest : public KitchenScene {
protected:
    Grill* grill = nullptr;
    PancakeMix* mix = nullptr;
    SceneObject* templates = nullptr;

    void SetUp() override {
        KitchenScene::SetUp();
        grill = Station<Grill>("Grill");
        // Cook value rises by this much a second, so a grown pancake needs about 10 s to reach 100
        // and another 8.5 s to reach 185.
        grill->grillSpeed = 10;
        // The surface the batter is aimed at, pointable like the grill's plate in the diner.
        SceneObject* surface = World::Get().CreateObject("Surface", &grill->transform());
        surface->transform().SetLocalPosition({0, -0.19f, 0});
        surface->AddComponent<BoxCollider>()->size = {0.9f, 0.02f, 0.5f};
        surface->SetLayer(Interactable::kInteractableLayer);
        gm->cookedPancake = std::make_shared<Material>(nullptr);
        gm->burnedPancake = std::make_shared<Material>(nullptr);
        templates = World::Get().CreateObject("Templates");
        // The inactive parent keeps the template pancake and mark out of play.
        templates->SetActive(false);
        SceneObject* p = World::Get().CreateObject("Pancake", &templates->transform());
        p->SetLayer(Interactable::kInteractableLayer);
        // The template starts at a fifth of its size; a grown pancake has scale 1.
        p->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        p->AddComponent<Rigidbody>()->mass = 0.05f;
        p->AddComponent<BoxCollider>()->size = {0.13f, 0.012f, 0.13f};
        Skin(*p, 4);
        auto* pancake = p->AddComponent<Pancake>();
        pancake->grabObjectID = 35;
        pancake->canInteract = false;
        pancake->interactableName = "Raw Pancake";
        // The pancake sits at index 32 of the manager's list, which isn't its grabObjectID of 35.
        // The list has to be long enough before the slot can be written.
        gm->allObjects.resize(33);
        gm->allObjects[32] = p;
        SceneObject* mark = World::Get().CreateObject("Batter", &templates->transform());
        mark->AddComponent<DecalProjector>()->material = std::make_shared<Material>(nullptr);
        mix = Item<PancakeMix>("Pancake Mix", 36, {0.07f, 0.2f, 0.07f});
        mix->decal = mark;
        mix->offsetPos = {0, 0.1f, 0};
        Frame();
    }

    // The tests expect an empty result before the first pour, so this relies on the search passing
    // over the inactive template.
    std::vector<Pancake*> Pancakes() const { return FindObjectsOfType<Pancake>(); }
    int Marks() const {
        int n = 0;
        for (auto& c : markers->gameObject().children())
            if (c->GetComponent<DecalProjector>()) ++n;
        return n;
    }
    // The frame after the key event lets the game see the change before the test goes on.
    void Squeeze(bool down) {
        InputDevices::InjectKey(KeyCode::E, down);
        Frame();
    }
    // Holds the bottle's aim on `target` for `seconds`, squeezing.
    void PourAt(Vector3 target, float seconds) {
        LookAt(target);
        Squeeze(true);
        Seconds(seconds);
        Squeeze(false);
    }
};

TEST_F(PancakeTest, AnAimRestingOnTheGrillForASecondPoursOnePancakeThatGrowsAndCooks) {
    Take(mix);
    const Vector3 spot(0, kCounterTop + 0.02f, kCounterZ);
    LookAt(spot);
    Squeeze(true);
    // With the frame of the press this stays just under a second; the next 0.2 s carry it past.
    Seconds(0.9f);
    EXPECT_TRUE(Pancakes().empty()) << "poured before a second";
    Seconds(0.2f);
    ASSERT_EQ(Pancakes().size(), 1u);
    EXPECT_TRUE(Logged("MAKE PANCAKE!"));
    // Holding still pours no second one on top.
    Seconds(2.5f);
    Squeeze(false);
    ASSERT_EQ(Pancakes().size(), 1u);
    EXPECT_GT(Marks(), 0);
    Pancake* p = Pancakes()[0];
    EXPECT_EQ(p->transform().parent(), &loose->transform());
    EXPECT_TRUE(p->spawned());
    EXPECT_NEAR(p->transform().localScale().x, 1, 1e-4);
    EXPECT_FALSE(p->canInteract) << "a raw pancake can be taken";
    // By now the pancake has been on the grill for about 12.6 s, of which 0.4 s went into growing.
    // The remaining 12 s or so at 10 a second are enough for 100, and the next ten seconds add
    // more than the 85 needed to burn it.
    Seconds(10);
    EXPECT_EQ(p->meatType, Bun::MeatType::Done);
    EXPECT_TRUE(p->canInteract);
    EXPECT_EQ(p->interactableName, "Pancake");
    Seconds(10);
    EXPECT_EQ(p->meatType, Bun::MeatType::Burned);
    EXPECT_EQ(p->interactableName, "Burned Pancake");
}

TEST_F(PancakeTest, GrowingTakesFourTenthsOfASecondAndCookingWaitsForIt) {
    GrabObject* holder = gm->allObjects[32]->GetComponent<Pancake>();
    ASSERT_NE(holder, nullptr);
    struct Case {
        float after;
        bool spawned;
    } cases[] = {{0.2f, false}, {0.45f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // The copy is placed away from the grill, so only the values added by the test can count.
        SceneObject* o = World::Get().Instantiate(*gm->allObjects[32], Vector3(3, 0.02f, 3), Quaternion::identity(),
                                                  &loose->transform());
        o->SetActive(true);
        Pancake* p = o->GetComponent<Pancake>();
        Frame();
        // Value offered during growth is dropped, not saved up: in the second case the later 50
        // gives exactly 50, not 100.
        p->AddCookValue(50);
        EXPECT_FLOAT_EQ(p->cookValue, 0) << "cooked while growing";
        Seconds(c.after);
        EXPECT_EQ(p->spawned(), c.spawned);
        p->AddCookValue(50);
        EXPECT_FLOAT_EQ(p->cookValue, c.spawned ? 50 : 0);
        if (!c.spawned) {
            EXPECT_LT(p->transform().localScale().x, 1);
        }
        Destroy(o);
        Frame();
    }
}

// Cook values, added step by step to a grown pancake: done at 100 (and one step never goes
// further), burned from 185 once done, and never burned while burning is switched off.
TEST_F(PancakeTest, CookValuesMakeAPancakeDoneAtAHundredAndBurnedAt185) {
    // A single step of 185 stops at 100 and leaves the pancake done. After that, 84 more makes
    // 184, one short of burning, and 85 makes 185, which burns it unless burning is switched off.
    struct Case {
        std::vector<float> steps;
        bool canBurn;
        Bun::MeatType type;
        const char* name;
    } cases[] = {{{99}, true, Bun::MeatType::Raw, "Raw Pancake"},
                 {{100}, true, Bun::MeatType::Done, "Pancake"},
                 {{185}, true, Bun::MeatType::Done, "Pancake"},
                 {{100, 84}, true, Bun::MeatType::Done, "Pancake"},
                 {{100, 85}, true, Bun::MeatType::Burned, "Burned Pancake"},
                 {{100, 85}, false, Bun::MeatType::Done, "Pancake"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.steps) + (c.canBurn ? "" : " without burning"));
        gm->canBurnStuff = c.canBurn;
        SceneObject* o = World::Get().Instantiate(*gm->allObjects[32], Vector3(3, 0.02f, 3), Quaternion::identity(),
                                                  &loose->transform());
        o->SetActive(true);
        Pancake* p = o->GetComponent<Pancake>();
        // Growth has to be over first, or the steps below would be ignored.
        Seconds(0.45f);
        ASSERT_TRUE(p->spawned());
        for (float v : c.steps) p->AddCookValue(v);
        EXPECT_EQ(p->meatType, c.type);
        EXPECT_EQ(p->canInteract, c.type != Bun::MeatType::Raw) << "a raw pancake can be taken, or a cooked one not";
        EXPECT_EQ(p->interactableName, c.name);
        Destroy(o);
        Frame();
    }
    gm->canBurnStuff = true;
}

TEST_F(PancakeTest, MovingTheAimRestartsTheCountAndAimingOffTheGrillPoursNothing) {
    Take(mix);
    LookAt({0, kCounterTop, kCounterZ});
    // Starting at -10 degrees, the turns of 20 switch the aim between -10 and +10. Each side is
    // rested on three times for 0.6 s, 1.8 s in all, so a count that was not restarted by moving
    // would pour.
    Turn(-10, 0);
    Squeeze(true);
    // Sweep to and fro across the grill without resting a full second on any spot.
    for (int i = 0; i < 6; ++i) {
        Seconds(0.6f);
        Turn(i % 2 ? -20 : 20, 0);
    }
    Squeeze(false);
    EXPECT_TRUE(Pancakes().empty());
    // The shelf is no grill: marks, but no pancake.
    const int marks = Marks();
    PourAt({0.8f, kShelfTop, kShelfZ}, 2);
    EXPECT_TRUE(Pancakes().empty());
    EXPECT_GT(Marks(), marks);
}

TEST_F(PancakeTest, NoPancakeIsPouredCloseToAnotherAndRawOnesVanishAfterFifteenSeconds) {
    // At the fixture's speed of 10 the pancakes would be done after about ten seconds and no
    // longer raw when the time runs out.
    grill->grillSpeed = 1;
    Take(mix);
    PourAt({0, kCounterTop + 0.02f, kCounterZ}, 1.2f);
    ASSERT_EQ(Pancakes().size(), 1u);
    const Vector3 first = Pancakes()[0]->transform().position();
    // 0.1 beside the first one is too close; 0.35 away is not.
    PourAt(first + Vector3(0.1f, 0, 0), 1.5f);
    EXPECT_EQ(Pancakes().size(), 1u);
    PourAt(first + Vector3(0.4f, 0, 0), 1.5f);
    EXPECT_EQ(Pancakes().size(), 2u);
    // At 1 a second they reach nowhere near 100 in 15 seconds.
    Seconds(15);
    EXPECT_TRUE(Pancakes().empty());
}

TEST_F(PancakeTest, ThreeDonePancakesStackIntoThePancakePlate) {
    auto* station = Station<CraftingStation>("Station", 0.7f);
    // The station accepts the plate as its base by this id, the same one the plate is given below.
    station->mainCraftItems = {27};
    SceneObject* bunPos = World::Get().CreateObject("BunPos", &station->transform());
    station->bunPos = &bunPos->transform();
    Plate* plate = Item<Plate>("Plate", 27, {0.26f, 0.016f, 0.26f}, {0.7f, kCounterTop + 0.3f, kCounterZ});
    // The plate starts 0.3 above the counter and needs time to fall and be picked up by the
    // station.
    Seconds(1);
    ASSERT_EQ(station->currentCraftingObj.get(), plate);
    Take(mix);
    PourAt({0, kCounterTop + 0.02f, kCounterZ}, 1.2f);
    Discard();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::vector<Pancake*> ps = Pancakes();
        Pancake* p = nullptr;
        // Pancakes already stacked have the plate's side as parent, so only one that is unparented
        // or still under `loose` is the fresh one.
        for (Pancake* x : ps)
            if (!x->transform().parent() || x->transform().parent() == &loose->transform()) p = x;
        ASSERT_NE(p, nullptr);
        // Eleven seconds give a little over 100, well short of the 185 that would burn it.
        Seconds(11);
        ASSERT_EQ(p->meatType, Bun::MeatType::Done);
        Take(p);
        LookLevel();
        // The turn from straight ahead to the station: its sideways offset of 0.7 against the
        // counter's distance gives the angle, converted to degrees.
        Turn(std::atan2(0.7f, kCounterZ) * Mathf::Rad2Deg, 0);
        DropHere();
        Seconds(1);
        LookLevel();
        EXPECT_EQ(plate->GetNumberOfAddition(35), i + 1);
        // The first pancake was poured before the loop, so only two more are needed.
        if (i < 2) {
            Take(mix);
            PourAt({0, kCounterTop + 0.02f, kCounterZ}, 1.2f);
            Discard();
        }
    }
    // The third pancake turns the plate itself into the dish: its id goes from 27 to 37 and its
    // name changes with it.
    EXPECT_EQ(plate->grabObjectID, 37);
    EXPECT_EQ(plate->interactableName, "Pancakes");
}

}  // namespace
