#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/kitchen/Fries.h"
#include "game/kitchen/FryerBasket.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

// A fryer basket on the counter in front of the player: a trigger over a solid body, the three
// foods inside it, the two lights, the oil and the loop sound.
class FryerTest : public KitchenScene {
protected:
    FryerBasket* basket = nullptr;
    std::shared_ptr<Material> raw[3], fried[3], burnt[3];
    AudioSource* loop = nullptr;
    Material* oil = nullptr;

    void SetUp() override {
        KitchenScene::SetUp();
        SceneObject* o = Box("Basket", {0, kCounterTop + 0.05f, kCounterZ}, {0.4f, 0.1f, 0.4f});
        auto* trigger = o->AddComponent<BoxCollider>();
        trigger->size = {0.4f, 0.5f, 0.4f};
        trigger->center = {0, 0.2f, 0};
        trigger->isTrigger = true;
        basket = o->AddComponent<FryerBasket>();
        basket->noOutline = true;
        for (int i = 0; i < 3; ++i) {
            raw[i] = std::make_shared<Material>(nullptr);
            fried[i] = std::make_shared<Material>(nullptr);
            burnt[i] = std::make_shared<Material>(nullptr);
        }
        basket->frozenFries = raw[0], basket->friedFries = fried[0], basket->burnedFries = burnt[0];
        basket->frozenOnionRings = raw[1], basket->friedOnionRings = fried[1], basket->burnedOnionRings = burnt[1];
        // Nugget looks: fried of the three models, raw of the three, burned of the three.
        for (int g = 0; g < 3; ++g)
            for (int i = 0; i < 3; ++i) basket->chickenNuggetMats.push_back(g == 0 ? fried[2] : g == 1 ? raw[2] : burnt[2]);
        const char* foods[] = {"Fries", "OnionRings", "Nuggets"};
        for (const char* f : foods) {
            SceneObject* food = World::Get().CreateObject(f, &o->transform());
            World::Get().CreateObject(std::string(f) == "Nuggets" ? "Nugget2" : "Piece", &food->transform())
                ->AddComponent<MeshRenderer>();
            food->SetActive(false);
            basket->fryerBasketObjects.emplace_back(food);
        }
        basket->greenLight = World::Get().CreateObject("Green", &o->transform());
        basket->redLight = World::Get().CreateObject("Red", &o->transform());
        basket->greenLight->SetActive(false);
        basket->redLight->SetActive(false);
        SceneObject* oilObj = World::Get().CreateObject("Oil", &o->transform());
        auto* oilRenderer = oilObj->AddComponent<MeshRenderer>();
        oilRenderer->sharedMaterials = {std::make_shared<Material>(nullptr)};
        oilRenderer->sharedMaterials[0]->SetFloat("_WaveHeight", 5);
        basket->oilMesh = oilRenderer;
        oil = oilRenderer->material().get();
        loop = o->AddComponent<AudioSource>();
        loop->loop = true;
        loop->volume = 0;
        basket->fryLoop = loop;
        Frame();
    }

    GrabObject* RawFood(int id) { return Item("Raw food", id, {0.1f, 0.04f, 0.08f}); }
    Fries* Container() {
        Fries* box = Item<Fries>("Fries Box", 28, {0.08f, 0.1f, 0.06f});
        const char* foods[] = {"InFries", "InOnionRings", "InNuggets"};
        for (const char* f : foods) {
            SceneObject* food = World::Get().CreateObject(f, &box->gameObject().transform());
            food->SetActive(false);
            box->friesObjects.emplace_back(food);
        }
        return box;
    }
    // Drops a raw portion into the basket and returns the game time it went in.
    double FryIn(int id) {
        GrabObject* food = RawFood(id);
        Take(food);
        LookLevel();
        Seconds(0.5f);
        Click(kRight);
        for (int i = 0; i < 120 && basket->GetFryerObjectIndex() < 0; ++i) Frame();
        EXPECT_GE(basket->GetFryerObjectIndex(), 0) << "the portion never reached the basket";
        return Time::time();
    }
    void PressBasket() {
        LookAt(basket->transform().position());
        Click(kLeft);
    }
    void Scoop() {
        LookAt(basket->transform().position());
        InputDevices::InjectKey(KeyCode::E, true);
        Frame();
        InputDevices::InjectKey(KeyCode::E, false);
        Frame();
    }
    Material* LookOf(int index) const {
        return basket->fryerBasketObjects[size_t(index)]->GetComponentInChildren<MeshRenderer>(true)->sharedMaterial().get();
    }
};

TEST_F(FryerTest, EachRawPortionFriesOnTheTimetableAndBurnsUnlessRelaxing) {
    struct Case {
        int id;
        int index;
        GameModes mode;
        bool burns;
    } cases[] = {{29, 0, GameModes::Endless, true},
                 {30, 1, GameModes::Story, true},
                 {31, 2, GameModes::Endless, true},
                 {29, 0, GameModes::Relaxing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("raw item " + std::to_string(c.id) + " in mode " + std::to_string(int(c.mode)));
        gm->gameMode = c.mode;
        const double in = FryIn(c.id);
        EXPECT_EQ(basket->GetFryerObjectIndex(), c.index);
        double done = -1, burned = -1;
        for (int f = 0; f < 60 * 20; ++f) {
            Frame();
            if (done < 0 && basket->isClickable) done = Time::time();
            if (burned < 0 && basket->burned) burned = Time::time();
        }
        ASSERT_GT(done, 0) << "never done";
        EXPECT_NEAR(done - in, 9.3, 0.1);
        EXPECT_EQ(basket->gameObject().layer(), Interactable::kInteractableLayer);
        EXPECT_FLOAT_EQ(oil->GetFloat("_WaveHeight"), 1.5f);
        EXPECT_FLOAT_EQ(loop->volume, 0.35f);
        if (c.burns) {
            ASSERT_GT(burned, 0) << "never burned";
            EXPECT_NEAR(burned - in, 17.3, 0.1);
            EXPECT_TRUE(basket->redLight->activeSelf());
            EXPECT_FALSE(basket->greenLight->activeSelf());
            EXPECT_EQ(LookOf(c.index), burnt[c.index].get());
        } else {
            EXPECT_LT(burned, 0) << "burned while relaxing";
            EXPECT_TRUE(basket->greenLight->activeSelf());
            EXPECT_EQ(LookOf(c.index), fried[c.index].get());
        }
        // Lift and throw out (burned), or lift and scoop (done), so the next case starts empty.
        PressBasket();
        EXPECT_TRUE(basket->canCollectFriedItems());
        if (c.burns) {
            Seconds(0.9f);
            EXPECT_EQ(basket->interactableName, "Throw Out");
            PressBasket();
        } else {
            Fries* box = Container();
            Take(box);
            Scoop();
            Aside(box);
        }
        EXPECT_EQ(basket->GetFryerObjectIndex(), -1);
        EXPECT_EQ(LookOf(c.index), raw[c.index].get());
        LookLevel();
    }
}

TEST_F(FryerTest, DoneFriesAreLiftedScoopedIntoAContainerAndTheBasketIsEmptyAgain) {
    FryIn(29);
    Seconds(9.5f);
    ASSERT_TRUE(basket->isClickable);
    PressBasket();
    EXPECT_TRUE(basket->canCollectFriedItems());
    EXPECT_FALSE(basket->greenLight->activeSelf());
    EXPECT_FLOAT_EQ(oil->GetFloat("_WaveHeight"), 5);
    // The loop fades out over 0.4 seconds.
    Seconds(0.2f);
    EXPECT_GT(loop->volume, 0);
    EXPECT_LT(loop->volume, 0.35f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(loop->volume, 0);
    // Pressing a lifted basket of done food does nothing: only a container empties it.
    PressBasket();
    EXPECT_TRUE(basket->canCollectFriedItems());
    // Lifted food never burns.
    Seconds(10);
    EXPECT_FALSE(basket->burned);

    Fries* box = Container();
    Take(box);
    Scoop();
    EXPECT_EQ(box->grabObjectID, 32);
    EXPECT_EQ(box->interactableName, "Fries");
    EXPECT_TRUE(box->friesObjects[0]->activeSelf());
    EXPECT_FALSE(box->friesObjects[1]->activeSelf());
    EXPECT_EQ(basket->GetFryerObjectIndex(), -1);
    EXPECT_FALSE(basket->canCollectFriedItems());
    EXPECT_FALSE(basket->isClickable);
    // A filled container stays what it became.
    Discard();
    FryIn(31);
    Seconds(9.5f);
    PressBasket();
    Take(box);
    Scoop();
    EXPECT_EQ(box->grabObjectID, 32);
    EXPECT_EQ(basket->GetFryerObjectIndex(), 2);
}

TEST_F(FryerTest, AContainerScoopsNothingFromAnEmptyAFryingOrABurnedBasket) {
    Fries* box = Container();
    Take(box);
    Scoop();
    EXPECT_EQ(box->grabObjectID, 28) << "scooped from an empty basket";
    Discard();
    FryIn(30);
    Seconds(9.5f);
    Take(box);
    Scoop();
    EXPECT_EQ(box->grabObjectID, 28) << "scooped from a basket still in the oil";
    Discard();
    Seconds(8);
    ASSERT_TRUE(basket->burned);
    PressBasket();
    Take(box);
    Scoop();
    EXPECT_EQ(box->grabObjectID, 28) << "scooped burned food";
    EXPECT_EQ(basket->GetFryerObjectIndex(), 1);
}

TEST_F(FryerTest, ASecondPortionAndOtherItemsStayWhereTheyLie) {
    FryIn(29);
    struct Case {
        int id;
    } cases[] = {{30}, {12}};
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.id));
        Ref<GrabObject> second(RawFood(c.id));
        Take(second.get());
        LookLevel();
        DropHere();
        Seconds(1);
        ASSERT_TRUE(second) << "taken in";
        EXPECT_EQ(basket->GetFryerObjectIndex(), 0);
        TakeAway(second.get());
    }
    // Nor is anything taken while the lifted food waits.
    Seconds(9.5f);
    PressBasket();
    Ref<GrabObject> late(RawFood(31));
    Take(late.get());
    LookLevel();
    DropHere();
    Seconds(1);
    EXPECT_TRUE(late);
    EXPECT_EQ(basket->GetFryerObjectIndex(), 0);
}

TEST_F(FryerTest, NuggetModelsAreToldApartByName) {
    struct Case {
        const char* name;
        int id;
    } cases[] = {{"Nugget1", 0}, {"BigNugget2", 1}, {"Nugget3_lod", 2}, {"Nugget", 0}, {"Fries", 0}};
    for (const Case& c : cases) EXPECT_EQ(FryerBasket::getNuggetID(c.name), c.id) << c.name;
}

}  // namespace
