/*
 * Plays through putting dishes together on a crafting station: burgers, hotdogs and salads with
 * one fixture, plates with a second one derived from it. A test spawns items, carries them to the
 * station through simulated player actions, lets frames pass and then reads ids, names, additions
 * and offsets. The bun, bowl or plate has to lie on the station first, because whether a part is
 * accepted depends on that item and on what it already holds. An accepted part on a bun or plate
 * ends up in the hierarchy below bunPos and can no longer be interacted with, while a refused one
 * stays loose.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/kitchen/Bowl.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/CraftingStation.h"
#include "game/kitchen/Meat.h"
#include "game/kitchen/Plate.h"
#include "game/kitchen/SauceBottle.h"
#include "game/story/ReactionController.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

// Works on a copy taken by value, so the additions being compared keep their arrival order.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class AssemblyTest : public KitchenScene {
protected:
    // Created anew in SetUp for each test; the fixture never deletes it.
    CraftingStation* station = nullptr;

    void SetUp() override {
        KitchenScene::SetUp();
        station = Station<CraftingStation>("CraftingStation");
        // The point is a child of the station but is placed with SetPosition, in world space, so
        // it lies 0.03 above the counter top wherever the station's own origin is.
        SceneObject* pos = World::Get().CreateObject("BunPos", &station->transform());
        pos->transform().SetPosition({0, kCounterTop + 0.03f, kCounterZ});
        station->bunPos = &pos->transform();
        // Ids that may start a dish. In these tests 0 is the burger bun, 1 the hotdog bun, 20 the
        // bowl and 27 the plate.
        station->mainCraftItems = {0, 1, 20, 27};
    }

    // A bun whose model is a skinned mesh with two blend shapes.
    Bun* MakeBun(const char* name, int id) {
        Bun* bun = Item<Bun>(name, id, {0.12f, 0.06f, 0.12f});
        DressBun(bun);
        // Shape 0 starts at 100 so that the hotdog test can see the sausage bring it down to 0.
        // Shape 1 is the one that grows as a burger is filled.
        bun->bunSkinMesh->SetBlendShapeWeight(0, 100);
        return bun;
    }

    // ownHeight is the item's offset before stacking. The bun raises it by 0.0075 for each topping
    // already placed, so a second topping made with the default 0.02 ends at 0.0275.
    template <class T = GrabObject>
    T* Ingredient(const char* name, int id, float ownHeight = 0.02f) {
        T* g = Item<T>(name, id);
        g->localPosOffset = Vector3(0, ownHeight, 0);
        return g;
    }

    // Toppings 23 and 25 carry a sliced model that replaces their own once placed.
    GrabObject* Sliced(const char* name, int id) {
        GrabObject* g = Ingredient(name, id);
        // Added as child 0 and left inactive, because the burger test looks for the sliced model
        // at that index and expects placing the topping to switch it on.
        World::Get().CreateObject("Slices", &g->transform())->SetActive(false);
        return g;
    }

    // A ketchup (10) or mustard (9) bottle that leaves no marks.
    SauceBottle* Bottle(const char* name, int id) {
        SauceBottle* b = Item<SauceBottle>(name, id, {0.06f, 0.14f, 0.06f});
        b->offsetPos = Vector3(0, 0.15f, 0);
        return b;
    }

    // Holds the use key for `frames` frames while aiming at `target`.
    void Squeeze(SauceBottle* bottle, Vector3 target, int frames) {
        // The bottle has to be in hand before the key goes down. The key is released and one more
        // frame runs before Discard, so the release is handled while the bottle is still held and
        // no key press leaks into the next step.
        Take(bottle);
        LookAt(target);
        InputDevices::InjectKey(KeyCode::E, true);
        Frame(frames);
        InputDevices::InjectKey(KeyCode::E, false);
        Frame();
        Discard();
        Seconds(0.5f);
    }

    // Both conditions are needed: a refused topping can rest on the bun through physics alone, and
    // it then has neither the parent nor the lock on interaction.
    bool OnStation(const GrabObject* g) const {
        return g->transform().parent() && g->transform().IsChildOf(*station->bunPos) && !g->canInteract;
    }
    // Not the exact opposite of OnStation. An item below bunPos that can still be grabbed, or a
    // locked one elsewhere, satisfies neither, so half-finished states fail whichever check is
    // used.
    bool Loose(const GrabObject* g) const { return g->canInteract && !g->transform().IsChildOf(*station->bunPos); }
};

// The order of bun, meat, toppings and sauce is required, since a bun without meat refuses both
// toppings and sauce.
TEST_F(AssemblyTest, ABurgerWithEverythingOnIt) {
    Bun* bun = MakeBun("Burger Bun", 0);
    TakeAndDrop(bun);
    // Stops here if the bun was not taken, because the steps that follow would only repeat that
    // failure.
    ASSERT_EQ(station->currentCraftingObj.get(), bun);
    EXPECT_TRUE(bun->getMyRb()->isKinematic);

    Burger* patty = Ingredient<Burger>("Cooked Burger", 12);
    // The added 100 is what makes this patty Done; the uncooked patty in the next test leaves its
    // bun Raw. The bun takes its meatType from the patty placed on it.
    patty->AddCookValue(100);
    TakeAndDrop(patty);
    EXPECT_EQ(bun->interactableName, "Burger");
    EXPECT_EQ(bun->meatType, Bun::MeatType::Done);
    EXPECT_FLOAT_EQ(bun->bunSkinMesh->GetBlendShapeWeight(1), 30);
    EXPECT_TRUE(bun->additions.empty()) << "the meat is not an addition";

    GrabObject* lettuce = Ingredient("Lettuce", 14);
    // The skinned meshes are attached before the drop so that placing the items has a blend shape
    // to set. The values expected afterwards differ: 100 for lettuce and 62 for cheddar.
    SkinnedMeshRenderer* leaf = Skin(lettuce->gameObject(), 1);
    GrabObject* cheddar = Ingredient("Cheddar", 13);
    SkinnedMeshRenderer* slice = Skin(cheddar->gameObject(), 1);
    GrabObject* t25 = Sliced("Topping 25", 25);
    GrabObject* t23 = Sliced("Topping 23", 23);
    for (GrabObject* g : {lettuce, cheddar, t25, t23}) TakeAndDrop(g);
    // Checked after all five drops, which also shows that a later topping does not push an earlier
    // one off.
    for (GrabObject* g : std::initializer_list<GrabObject*>{patty, lettuce, cheddar, t25, t23})
        EXPECT_TRUE(OnStation(g)) << g->gameObject().name;

    // Each solid topping sits one step higher per solid ingredient under it.
    EXPECT_NEAR(lettuce->localPosOffset.y, 0.02f, 1e-6);
    // The patty adds no step, so the count runs from 0 for the lettuce to 3 for the last topping,
    // which therefore sits at 0.02 + 0.0225 = 0.0425.
    EXPECT_NEAR(cheddar->localPosOffset.y, 0.02f + 0.0075f, 1e-6);
    EXPECT_NEAR(t25->localPosOffset.y, 0.02f + 2 * 0.0075f, 1e-6);
    EXPECT_NEAR(t23->localPosOffset.y, 0.02f + 3 * 0.0075f, 1e-6);
    // localPosOffset is the target and localPosition the place actually reached. They agree only
    // after the slide has ended, and the tolerance is wider here because the position is the
    // result of movement.
    EXPECT_NEAR(t23->transform().localPosition().y, t23->localPosOffset.y, 1e-5) << "slid into place on the bun";
    EXPECT_FLOAT_EQ(leaf->GetBlendShapeWeight(0), 100);
    EXPECT_FLOAT_EQ(slice->GetBlendShapeWeight(0), 62);
    // The item's own model is hidden through its renderer. Deactivating the whole object would
    // hide the slices too, as they are its child.
    EXPECT_FALSE(t25->gameObject().GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(t25->transform().GetChild(0)->gameObject().activeSelf());
    // 30 for the patty plus 13 for each of the four toppings makes 82.
    EXPECT_FLOAT_EQ(bun->bunSkinMesh->GetBlendShapeWeight(1), 30 + 4 * 13);

    // One reading serves both bottles, since the bun is kinematic on the station and stays put
    // between the squeezes.
    Vector3 bunTop = bun->transform().position();
    Squeeze(Bottle("Ketchup", 10), bunTop, 45);
    Squeeze(Bottle("Mustard", 9), bunTop, 45);

    // Ids are kept in order of arrival, with the sauces in the same list as the solid toppings.
    // The patty's 12 is absent because meat is recorded in meatType.
    EXPECT_EQ(bun->additions, (std::vector<int>{14, 13, 25, 23, 10, 9}));
    EXPECT_EQ(bun->interactableName, "Burger");
    // A filled bun keeps its id and changes only its name, as the bowl does below; a finished
    // plate gets a new id instead.
    EXPECT_EQ(bun->grabObjectID, 0);
    EXPECT_TRUE(bun->hasKetchup);
    EXPECT_TRUE(bun->hasMustard);
    EXPECT_TRUE(bun->ketchupObj->activeSelf());
    EXPECT_TRUE(bun->mustardObj->activeSelf());
    // The outline now covers everything on the bun.
    auto covers = [&](const GrabObject* g) {
        const Renderer* r = g->gameObject().GetComponent<MeshRenderer>();
        return std::any_of(bun->allObjectMeshes.begin(), bun->allObjectMeshes.end(),
                           [&](const Ref<Renderer>& m) { return m.get() == r; });
    };
    EXPECT_TRUE(covers(patty));
    EXPECT_TRUE(covers(t23));

    // Picking the burger up frees the station.
    Take(bun);
    EXPECT_EQ(station->currentCraftingObj.get(), nullptr);
}

// Covers both kinds of refusal by a bun: toppings and sauce while it has no meat, and meat once it
// has some.
TEST_F(AssemblyTest, ABunWithoutMeatTakesNeitherToppingNorSauceAndASecondPattyIsRefused) {
    Bun* bun = MakeBun("Burger Bun", 0);
    TakeAndDrop(bun);
    GrabObject* cheddar = Ingredient("Cheddar", 13);
    TakeAndDrop(cheddar);
    EXPECT_TRUE(Loose(cheddar));
    // It keeps lying in the station's volume and keeps being refused.
    Seconds(1);
    EXPECT_TRUE(Loose(cheddar));
    EXPECT_TRUE(bun->additions.empty());

    Squeeze(Bottle("Ketchup", 10), bun->transform().position(), 45);
    EXPECT_FALSE(bun->hasKetchup);
    // The same 45 frames give a bun with meat its ketchup; here not even a partial amount may
    // remain.
    EXPECT_FLOAT_EQ(bun->ketchupValue, 0);

    // Cleared away before the patty comes, because cheddar is accepted once there is meat and a
    // slice still lying there could join the burger.
    Aside(cheddar);
    Burger* first = Ingredient<Burger>("Patty", 12);
    TakeAndDrop(first);
    EXPECT_TRUE(OnStation(first));
    Burger* second = Ingredient<Burger>("Patty 2", 12);
    TakeAndDrop(second);
    EXPECT_TRUE(Loose(second));
    EXPECT_EQ(bun->meatType, Bun::MeatType::Raw) << "a raw patty makes a raw burger";
}

// Id 1 gives the same Bun class other rules: a sausage serves as its meat, and of the four
// toppings tried only lettuce is accepted.
TEST_F(AssemblyTest, AHotdogBunTakesItsSausageAndLettuceButNoBurgerToppings) {
    Bun* bun = MakeBun("Hotdog Bun", 1);
    // This bun carries its own lettuce model. Adding lettuce switches that model on and hides the
    // dropped item instead of stacking it.
    SceneObject* ownLettuce = World::Get().CreateObject("BunLettuce", &bun->transform());
    ownLettuce->SetActive(false);
    bun->lettuceObj = ownLettuce;
    TakeAndDrop(bun);

    Hotdog* sausage = Ingredient<Hotdog>("Sausage", 2);
    sausage->AddCookValue(100);
    TakeAndDrop(sausage);
    EXPECT_EQ(bun->interactableName, "Hotdog");
    EXPECT_EQ(bun->meatType, Bun::MeatType::Done);
    EXPECT_FLOAT_EQ(bun->bunSkinMesh->GetBlendShapeWeight(0), 0);

    for (auto [name, id] : {std::pair{"Cheddar", 13}, std::pair{"Topping 23", 23}, std::pair{"Topping 25", 25}}) {
        GrabObject* refused = Ingredient(name, id);
        TakeAndDrop(refused);
        EXPECT_TRUE(Loose(refused)) << name;
        // Moved off before the next drop, so that a refused topping cannot lie in the way of the
        // one that follows.
        Aside(refused);
    }

    GrabObject* lettuce = Ingredient("Lettuce", 14);
    TakeAndDrop(lettuce);
    EXPECT_EQ(bun->additions, std::vector<int>{14});
    EXPECT_FALSE(lettuce->gameObject().activeSelf()) << "replaced by the bun's own lettuce once in place";
    EXPECT_TRUE(ownLettuce->activeSelf());
}

TEST_F(AssemblyTest, ASaladNeedsItsLettuceFirstAndShowsWhatIsInTheBowl) {
    Bowl* bowl = Item<Bowl>("Bowl", 20, {0.16f, 0.06f, 0.16f});
    // The order matters, because the bowl finds its models by index: lettuce switches on entry 0
    // and leaves entry 1 hidden until more is added.
    for (const char* part : {"LettuceModel", "Model25", "Model23"}) {
        SceneObject* o = World::Get().CreateObject(part, &bowl->transform());
        o->SetActive(false);
        bowl->saladAdditions.push_back(o);
    }
    TakeAndDrop(bowl);

    // Refused only because the lettuce is missing; the same id is accepted further down.
    GrabObject* t25 = Ingredient("Topping 25", 25);
    TakeAndDrop(t25);
    EXPECT_TRUE(Loose(t25));
    Aside(t25);

    GrabObject* lettuce = Ingredient("Lettuce", 14);
    // Take, aim and drop are spelled out so that the test itself decides how much time passes
    // after the drop.
    Take(lettuce);
    LookLevel();
    DropHere();
    Ref<GrabObject> lettuceRef(lettuce);
    // The bowl shows the lettuce 0.26 s after it was accepted; the item itself is gone 0.1 s later.
    Seconds(0.2f);
    // After 0.2 s the 0.26 s delay cannot have run out, however early the lettuce was accepted.
    // After 0.7 s both the change at 0.26 s and the removal at 0.36 s are over, with 0.34 s left
    // for the fall.
    EXPECT_EQ(bowl->interactableName, "Bowl");
    EXPECT_TRUE(lettuceRef);
    Seconds(0.5f);
    EXPECT_EQ(bowl->interactableName, "Salad");
    EXPECT_TRUE(bowl->saladAdditions[0]->activeSelf());
    EXPECT_FALSE(bowl->saladAdditions[1]->activeSelf());
    EXPECT_FALSE(lettuceRef);

    TakeAndDrop(Ingredient("Topping 25", 25));
    TakeAndDrop(Ingredient("Topping 23", 23));
    EXPECT_EQ(bowl->additions, (std::vector<int>{14, 25, 23}));
    EXPECT_TRUE(bowl->saladAdditions[1]->activeSelf());
    EXPECT_TRUE(bowl->saladAdditions[2]->activeSelf());
    EXPECT_EQ(bowl->grabObjectID, 20);
    EXPECT_FALSE(bowl->isStinky());
}

// Plates: which dish a plate turns into, whatever order its parts arrive in.
class PlateTest : public AssemblyTest {
protected:
    // The plate under test. Tests that need an empty one take the old plate away and store its
    // replacement here.
    Plate* plate = nullptr;

    void SetUp() override {
        AssemblyTest::SetUp();
        plate = Item<Plate>("Plate", 27, {0.2f, 0.02f, 0.2f});
        TakeAndDrop(plate);
        ASSERT_EQ(station->currentCraftingObj.get(), plate);
    }

    // 's' gives a sausage, 'e' an egg and any other letter a pancake. The state is written
    // directly instead of being reached through AddCookValue, so Burned is as easy to set up as
    // Done.
    GrabObject* Cooked(char kind, Bun::MeatType state = Bun::MeatType::Done) {
        Meat* m = nullptr;
        switch (kind) {
            case 's': m = Ingredient<Hotdog>("Sausage", 2); break;
            case 'e': m = Ingredient<FriedEgg>("Fried Egg", 26); break;
            // A pancake uses the same Burger component as a patty and is told apart by id 35
            // instead of 12.
            default: m = Ingredient<Burger>("Pancake", 35); break;
        }
        m->meatType = state;
        return m;
    }
};

TEST_F(PlateTest, TwoSausagesAndTwoEggsInAnyOrderMakeEggsAndSausages) {
    for (const char* order : {"sese", "ssee"}) {
        SCOPED_TRACE(order);
        // The first round uses the empty plate from SetUp, whose id is still 27. The second finds
        // the finished dish with id 38 and swaps it for a new plate.
        if (plate->grabObjectID != 27) {
            TakeAway(plate);
            plate = Item<Plate>("Plate", 27, {0.2f, 0.02f, 0.2f});
            TakeAndDrop(plate);
        }
        for (int i = 0; i < 3; ++i) TakeAndDrop(Cooked(order[i]));
        EXPECT_EQ(plate->grabObjectID, 27) << "three parts are not yet the dish";
        TakeAndDrop(Cooked(order[3]));
        EXPECT_EQ(plate->grabObjectID, 38);
        EXPECT_EQ(plate->interactableName, "Eggs & Sausages");
        // Sorted because the arrival order differs per round: "sese" is stored as 2, 26, 2, 26 and
        // "ssee" as 2, 2, 26, 26.
        EXPECT_EQ(Sorted(plate->additions), (std::vector<int>{2, 2, 26, 26}));
        EXPECT_EQ(plate->GetNumberOfAddition(2), 2);
        EXPECT_EQ(plate->NumberOfAddition(26), 2);
        EXPECT_FALSE(plate->isStinky());
    }
}

TEST_F(PlateTest, ThePlatePlacesEachPartAtItsOwnSpot) {
    GrabObject* s1 = Cooked('s');
    GrabObject* s2 = Cooked('s');
    GrabObject* e1 = Cooked('e');
    GrabObject* e2 = Cooked('e');
    // Sausages and eggs alternate, so the second sausage is the third part to arrive and still has
    // to get the placement meant for a second sausage.
    for (GrabObject* g : {s1, e1, s2, e2}) TakeAndDrop(g);
    EXPECT_EQ(s1->localPosOffset, Vector3(-0.0045f, 0.0055f, 0.03f));
    EXPECT_EQ(s2->localRotOffset, Vector3(0, -0.084f, 0));
    EXPECT_EQ(e1->localPosOffset, Vector3(-0.0543f, 0.0019f, -0.0647f));
    EXPECT_EQ(e2->localPosOffset, Vector3(0.0619f, 0.0019f, -0.0497f));
    EXPECT_EQ(e2->localRotOffset, Vector3(0, 0, -2.765f));
    EXPECT_TRUE(e2->transform().IsChildOf(plate->transform()));
    EXPECT_LT(Vector3::Distance(e2->transform().localPosition(), e2->localPosOffset), 1e-4f);
}

TEST_F(PlateTest, ThreeCookedPancakesMakeAPlateOfPancakes) {
    GrabObject* p[3];
    // Iterates by reference to fill the array, since the offsets are read only after all three
    // pancakes are down.
    for (auto& g : p) {
        g = Cooked('p');
        TakeAndDrop(g);
    }
    EXPECT_EQ(plate->grabObjectID, 37);
    EXPECT_EQ(plate->interactableName, "Pancakes");
    EXPECT_EQ(plate->additions, (std::vector<int>{35, 35, 35}));
    // Each pancake has its own height and turn: the second lies at 0.015 turned by 12, the third
    // at 0.035 turned by 33.
    EXPECT_EQ(p[1]->localPosOffset, Vector3(0, 0.015f, 0));
    EXPECT_EQ(p[1]->localRotOffset, Vector3(0, 12, 0));
    EXPECT_EQ(p[2]->localPosOffset, Vector3(0, 0.035f, 0));
    EXPECT_EQ(p[2]->localRotOffset, Vector3(0, 33, 0));
    // Three pancakes complete the dish, so the plate takes no more.
    GrabObject* fourth = Cooked('p');
    TakeAndDrop(fourth);
    EXPECT_TRUE(Loose(fourth));
}

TEST_F(PlateTest, PancakesAndBreakfastDoNotShareAPlate) {
    TakeAndDrop(Cooked('p'));
    for (char kind : {'s', 'e'}) {
        GrabObject* g = Cooked(kind);
        TakeAndDrop(g);
        EXPECT_TRUE(Loose(g)) << kind;
        Aside(g);
    }
    // Only the pancake is listed, so the refused parts left no trace in the additions.
    EXPECT_EQ(plate->additions, std::vector<int>{35});
}

TEST_F(PlateTest, ARawEggIsRefusedAndBadFoodSpoilsThePlate) {
    // Raw food is treated by kind: a raw egg is turned away and the plate stays fresh, while a raw
    // sausage is accepted and spoils it.
    GrabObject* raw = Cooked('e', Bun::MeatType::Raw);
    TakeAndDrop(raw);
    EXPECT_TRUE(Loose(raw));
    Aside(raw);
    EXPECT_FALSE(plate->isStinky());

    TakeAndDrop(Cooked('s', Bun::MeatType::Raw));
    EXPECT_EQ(plate->additions, std::vector<int>{2});
    EXPECT_TRUE(plate->isStinky()) << "a raw sausage spoils the dish";
}

TEST_F(PlateTest, DoneFoodLeavesThePlateFreshAndBurnedFoodSpoilsIt) {
    struct Case {
        char kind;
        Bun::MeatType state;
        bool stinky;
    } cases[] = {
        {'e', Bun::MeatType::Done, false}, {'e', Bun::MeatType::Burned, true},
        {'s', Bun::MeatType::Done, false}, {'s', Bun::MeatType::Burned, true},
        {'p', Bun::MeatType::Done, false}, {'p', Bun::MeatType::Burned, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " state " + std::to_string(int(c.state)));
        // Every case needs an unused plate, because additions and spoilage stay on it and would
        // carry over into the next row.
        TakeAway(plate);
        plate = Item<Plate>("Plate", 27, {0.2f, 0.02f, 0.2f});
        TakeAndDrop(plate);
        TakeAndDrop(Cooked(c.kind, c.state));
        // Shows that the food was accepted. Without this a refused part would leave the plate
        // fresh and the Done rows would pass for the wrong reason.
        EXPECT_EQ(plate->additions.size(), 1u);
        EXPECT_EQ(plate->isStinky(), c.stinky);
    }
}

TEST_F(PlateTest, WithRottingOffNothingSpoils) {
    // Switched off before the drop. The burned sausage is still accepted; only the spoiling is
    // suppressed.
    gm->canRotStuff = false;
    TakeAndDrop(Cooked('s', Bun::MeatType::Burned));
    EXPECT_EQ(plate->additions, std::vector<int>{2});
    EXPECT_FALSE(plate->isStinky());
}

TEST_F(PlateTest, ABrokenPlateLetsWhatLiesOnItFallLoose) {
    // Food from a broken plate moves to this holder, so the controller and its holder are set up
    // before the throw.
    SceneObject* holder = World::Get().CreateObject("ReactionObjects");
    World::Get().CreateObject("Reactions")->AddComponent<ReactionController>()->reactionObjectHolder = holder;
    plate->breakable = true;
    GrabObject* first = Cooked('s');
    GrabObject* second = Cooked('s');
    TakeAndDrop(first);
    TakeAndDrop(second);
    ASSERT_EQ(plate->additions, (std::vector<int>{2, 2}));

    // Taken before the throw because breaking destroys the plate: the Ref then tests false, where
    // the raw pointer would dangle.
    Ref<Plate> ref(plate);
    Take(plate);
    LookLevel();
    Seconds(0.5f);
    // Thrown straight at the shelf.
    Click(kLeft);
    Seconds(1);
    ASSERT_FALSE(ref) << "the plate broke";
    for (GrabObject* g : {first, second}) {
        // The sausages hung below the plate. Their move to the holder lets them outlive it, which
        // is why these raw pointers can still be used.
        EXPECT_EQ(g->transform().parent(), &holder->transform());
        EXPECT_TRUE(g->canInteract);
        EXPECT_TRUE(g->gameObject().GetComponent<Collider>()->enabled());
        // A body left kinematic or without gravity would hang where the plate broke. The height
        // check two seconds later confirms the fall itself.
        Rigidbody* rb = g->getMyRb();
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_TRUE(rb->useGravity);
        EXPECT_EQ(rb->constraints, RigidbodyConstraints::None);
    }
    Seconds(2);
    EXPECT_LT(first->transform().position().y, kShelfTop) << "fell off the shelf";
}

}  // namespace
