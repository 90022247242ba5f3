#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "game/kitchen/Egg.h"
#include "game/kitchen/Meat.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

class EggTest : public KitchenScene {
protected:
    SceneObject* friedEggTemplate = nullptr;

    void SetUp() override {
        KitchenScene::SetUp();
        SceneObject* templates = World::Get().CreateObject("Templates");
        templates->SetActive(false);
        friedEggTemplate = World::Get().CreateObject("FriedEgg", &templates->transform());
        friedEggTemplate->AddComponent<Rigidbody>()->mass = 0.05f;
        friedEggTemplate->AddComponent<BoxCollider>()->size = {0.12f, 0.01f, 0.12f};
        friedEggTemplate->AddComponent<MeshRenderer>()->sharedMaterials = {std::make_shared<Material>(nullptr),
                                                                            std::make_shared<Material>(nullptr)};
        auto* egg = friedEggTemplate->AddComponent<FriedEgg>();
        egg->grabObjectID = 26;
        egg->interactableName = "Raw Egg";
        egg->canInteract = false;
        gm->allObjects.resize(24);
        gm->allObjects[23] = friedEggTemplate;
    }

    std::vector<FriedEgg*> FriedEggs() const {
        std::vector<FriedEgg*> out;
        for (FriedEgg* e : FindObjectsOfType<FriedEgg>())
            if (&e->gameObject() != friedEggTemplate) out.push_back(e);
        return out;
    }

    Egg* RawEgg() {
        Egg* egg = Item<Egg>("Egg", 24, {0.05f, 0.07f, 0.05f});
        egg->breakable = true;
        return egg;
    }
};

TEST_F(EggTest, ADroppedEggBreaksIntoAFriedEggEvenWithBreakingOff) {
    gm->canBreakStuff = false;
    Egg* egg = RawEgg();
    Ref<Egg> ref(egg);
    Take(egg);
    LookLevel();
    DropHere();
    Seconds(1);
    EXPECT_FALSE(ref);
    auto fried = FriedEggs();
    ASSERT_EQ(fried.size(), 1u);
    Vector3 at = fried[0]->transform().position();
    EXPECT_NEAR(at.x, 0, 0.1f);
    EXPECT_NEAR(at.z, kCounterZ, 0.1f);
    EXPECT_FALSE(fried[0]->canInteract) << "takeable only once cooked";
}

TEST_F(EggTest, BreakingTwiceMakesOneFriedEgg) {
    Egg* egg = RawEgg();
    Frame();
    egg->BreakVirtual();
    egg->BreakVirtual();
    Frame();
    EXPECT_EQ(FriedEggs().size(), 1u);
}

TEST_F(EggTest, WithoutATemplateAnEggBreaksIntoNothingAndSaysSo) {
    gm->allObjects.clear();
    Egg* egg = RawEgg();
    Frame();
    egg->Break();
    Frame();
    EXPECT_TRUE(FriedEggs().empty());
    EXPECT_TRUE(Logged("Egg: no fried egg template at allObjects[23]"));
}

TEST_F(EggTest, AFriedEggNotDoneFifteenSecondsAfterItAppearedIsRemoved) {
    struct Case {
        float cooked;
        bool stays;
    } cases[] = {{0, false}, {99.9f, false}, {100, true}, {190, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooked);
        SceneObject* o = World::Get().Instantiate(*friedEggTemplate, {0.5f, 1.0f, kCounterZ}, Quaternion::identity());
        Ref<FriedEgg> egg(o->GetComponent<FriedEgg>());
        Frame();
        if (c.cooked > 0) egg->AddCookValue(c.cooked);
        Seconds(14.9f);
        ASSERT_TRUE(egg);
        Seconds(0.2f);
        EXPECT_EQ(bool(egg), c.stays);
        if (egg) {
            EXPECT_TRUE(egg->canInteract);
            Destroy(&egg->gameObject());
            Frame();
        }
    }
}

}  // namespace
