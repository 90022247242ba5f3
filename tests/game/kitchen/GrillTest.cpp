#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/Meat.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

class GrillTest : public KitchenScene {
protected:
    Grill* grill = nullptr;

    void SetUp() override {
        KitchenScene::SetUp();
        grill = Station<Grill>("Grill");
        grill->grillSpeed = 2;
        gm->cookedBurgerMat = std::make_shared<Material>(nullptr);
        gm->burnedBurgerMat = std::make_shared<Material>(nullptr);
    }

    Burger* Patty() {
        Burger* patty = Item<Burger>("Raw Burger", 12, {0.12f, 0.03f, 0.12f});
        SceneObject& o = patty->gameObject();
        patty->sizzlingSound = o.AddComponent<AudioSource>();
        patty->sizzlingSound->playOnAwake = false;
        patty->sizzlingSound->loop = true;
        patty->sizzlingSound->SetClip(std::make_shared<AudioClip>("Sizzle", std::vector<float>(4410, 0.0f), 44100));
        SceneObject* smoke = World::Get().CreateObject("Smoke", &o.transform());
        patty->sizzlingParticle = smoke->AddComponent<ParticleSystem>();
        patty->sizzlingParticle->playOnAwake = false;
        return patty;
    }
};

// Timings read off the game clock while the patty simply lies in the grill's trigger after a drop.
TEST_F(GrillTest, PattyLyingOnTheGrillIsDoneAfter50SecondsAndBurnedAfter92AndAHalf) {
    Burger* patty = Patty();
    TakeAndDrop(patty, 0);

    double firstContact = -1, done = -1, burned = -1;
    float volumeWhileDone = -1;
    for (int frame = 0; frame < 60 * 100 && burned < 0; ++frame) {
        Frame();
        if (firstContact < 0 && patty->cookValue > 0) firstContact = Time::time();
        if (done < 0 && patty->meatType == Bun::MeatType::Done) {
            done = Time::time();
            volumeWhileDone = patty->sizzlingSound->volume;
        }
        if (burned < 0 && patty->meatType == Bun::MeatType::Burned) burned = Time::time();
    }
    ASSERT_GT(firstContact, 0) << "the patty never touched the grill";
    ASSERT_GT(done, 0);
    ASSERT_GT(burned, 0);
    EXPECT_NEAR(done - firstContact, 50.0, 0.05);
    EXPECT_NEAR(burned - firstContact, 92.5, 0.05);
    EXPECT_EQ(patty->interactableName, "Burned Burger");
    EXPECT_EQ(patty->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), gm->burnedBurgerMat);
    EXPECT_FLOAT_EQ(volumeWhileDone, 0.7f);
    Frame(2);
    EXPECT_FLOAT_EQ(patty->sizzlingSound->volume, 0.25f);
    EXPECT_TRUE(patty->sizzlingSound->isPlaying());
}

TEST_F(GrillTest, TakingThePattyOffSilencesItAndPuttingItBackRestartsTheSizzle) {
    Burger* patty = Patty();
    TakeAndDrop(patty);
    ASSERT_TRUE(patty->sizzlingSound->isPlaying());
    EXPECT_GT(patty->cookValue, 0);

    Take(patty);
    EXPECT_FALSE(patty->sizzlingSound->isPlaying());
    EXPECT_FLOAT_EQ(patty->sizzlingSound->volume, 0);
    // Held inside the grill's volume it gains nothing.
    const float cooked = patty->cookValue;
    LookLevel();
    Turn(0, -30);
    Seconds(1);
    Vector3 held = patty->transform().position();
    ASSERT_TRUE(held.y > kCounterTop && held.y < kCounterTop + 0.4f && std::abs(held.z - kCounterZ) < 0.25f)
        << held.y << " " << held.z;
    EXPECT_FLOAT_EQ(patty->cookValue, cooked);
    EXPECT_FALSE(patty->sizzlingSound->isPlaying());

    Turn(0, 30);
    DropHere();
    Seconds(1);
    EXPECT_TRUE(patty->sizzlingSound->isPlaying());
    EXPECT_GT(patty->cookValue, cooked);
}

TEST_F(GrillTest, LeavingTheGrillStopsTheSoundButNotTheSmoke) {
    Burger* patty = Patty();
    TakeAndDrop(patty);
    ASSERT_TRUE(patty->sizzlingSound->isPlaying());
    ASSERT_TRUE(patty->sizzlingParticle->isPlaying());
    // Shoved off the counter onto the floor.
    patty->getMyRb()->SetVelocity({3, 0, 0});
    Seconds(1.5f);
    ASSERT_GT(std::abs(patty->transform().position().x), 0.5f);
    EXPECT_FALSE(patty->sizzlingSound->isPlaying());
    EXPECT_TRUE(patty->sizzlingParticle->isPlaying());
}

// The cook steps a grill contact makes, called as the grill does, with the burning switch of the game manager.
class CookStepTest : public GrillTest {};

TEST_F(CookStepTest, AHugeStepMakesTheItemDoneFirstAndBurnedOnlyInTheNextStep) {
    Burger* patty = Patty();
    Frame();
    patty->AddCookValue(200);
    EXPECT_EQ(patty->meatType, Bun::MeatType::Done);
    EXPECT_EQ(patty->interactableName, "Cooked Burger");
    EXPECT_EQ(patty->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), gm->cookedBurgerMat);
    patty->AddCookValue(0.04f);
    EXPECT_EQ(patty->meatType, Bun::MeatType::Burned);
}

TEST_F(CookStepTest, WithBurningOffADoneItemStaysDoneUntilBurningIsBackOn) {
    Burger* patty = Patty();
    Frame();
    gm->canBurnStuff = false;
    for (int i = 0; i < 10; ++i) patty->AddCookValue(50);
    EXPECT_EQ(patty->meatType, Bun::MeatType::Done);
    EXPECT_FLOAT_EQ(patty->sizzlingSound->volume, 0.7f);
    gm->canBurnStuff = true;
    patty->AddCookValue(0.04f);
    EXPECT_EQ(patty->meatType, Bun::MeatType::Burned);
    EXPECT_FLOAT_EQ(patty->sizzlingSound->volume, 0.7f) << "the quieter sizzle starts with the next step";
    patty->AddCookValue(0.04f);
    EXPECT_FLOAT_EQ(patty->sizzlingSound->volume, 0.25f);
}

TEST_F(CookStepTest, SmokeIsNoLongerStartedOnceTheBurnValueIsReached) {
    Burger* patty = Patty();
    Frame();
    gm->canBurnStuff = false;
    patty->AddCookValue(184);
    EXPECT_TRUE(patty->sizzlingParticle->isPlaying());
    patty->sizzlingParticle->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    patty->AddCookValue(1);
    EXPECT_FALSE(patty->sizzlingParticle->isPlaying());
}

TEST_F(CookStepTest, EachItemShowsItsOwnNamesAndLooks) {
    gm->cookedHotdogMat = std::make_shared<Material>(nullptr);
    gm->burnedHotdogMat = std::make_shared<Material>(nullptr);
    gm->cookedEggMat = std::make_shared<Material>(nullptr);
    gm->burnedEggMat = std::make_shared<Material>(nullptr);
    auto white = std::make_shared<Material>(nullptr);
    auto yolk = std::make_shared<Material>(nullptr);

    Hotdog* sausage = Item<Hotdog>("Raw Sausage", 2);
    FriedEgg* egg = Item<FriedEgg>("Raw Egg", 26, {0.12f, 0.06f, 0.12f}, {0.5f, 1.55f, kShelfZ});
    MeshRenderer* eggMesh = egg->gameObject().GetComponent<MeshRenderer>();
    eggMesh->sharedMaterials = {white, yolk};
    MeshRenderer* sausageMesh = sausage->gameObject().GetComponent<MeshRenderer>();
    Frame();

    sausage->AddCookValue(100);
    egg->AddCookValue(100);
    EXPECT_EQ(sausage->interactableName, "Cooked Sausage");
    EXPECT_EQ(sausageMesh->sharedMaterial(), gm->cookedHotdogMat);
    EXPECT_EQ(egg->interactableName, "Fried Egg");
    ASSERT_EQ(eggMesh->sharedMaterials.size(), 2u);
    EXPECT_EQ(eggMesh->sharedMaterials[0], white);
    EXPECT_EQ(eggMesh->sharedMaterials[1], gm->cookedEggMat);

    sausage->AddCookValue(85);
    egg->AddCookValue(85);
    EXPECT_EQ(sausage->interactableName, "Burned Sausage");
    EXPECT_EQ(sausageMesh->sharedMaterial(), gm->burnedHotdogMat);
    EXPECT_EQ(egg->interactableName, "Burned Egg");
    EXPECT_EQ(eggMesh->sharedMaterials[0], gm->burnedEggMat);
    EXPECT_EQ(eggMesh->sharedMaterials[1], gm->burnedEggMat);
}

TEST_F(CookStepTest, OnlyTheMainMeshIsOutlined) {
    Burger* patty = Patty();
    World::Get().CreateObject("Garnish", &patty->transform())->AddComponent<MeshRenderer>();
    Frame();
    ASSERT_EQ(patty->allObjectMeshes.size(), 1u);
    EXPECT_EQ(patty->allObjectMeshes[0].get(), patty->gameObject().GetComponent<MeshRenderer>());
}

}  // namespace
