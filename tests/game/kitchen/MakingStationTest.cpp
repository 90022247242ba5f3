/*
 * Drops food parts on a station and checks that it takes them strictly in order and turns three of
 * them into one new object. The fixture gives the station three stacked slots, and a part counts
 * as placed when its slot, its parent and its locked state all agree. One test offers parts too
 * early; the other follows a full set from placing, through the short delay, to the finished hot
 * dog and the emptied station.
 */
#include <gtest/gtest.h>

#include "game/kitchen/Bun.h"
#include "game/kitchen/MakingStation.h"
#include "game/kitchen/Meat.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

class MakingStationTest : public KitchenScene {
protected:
    MakingStation* station = nullptr;

    void SetUp() override {
        KitchenScene::SetUp();
        station = Station<MakingStation>("MakingStation");
        for (int i = 0; i < 3; ++i) {
            SceneObject* pos = World::Get().CreateObject("Pos" + std::to_string(i), &station->transform());
            // The slots rise in steps of 3 cm: 0.04, 0.07 and 0.10 above the counter top.
            pos->transform().SetPosition({0, kCounterTop + 0.04f + 0.03f * float(i), kCounterZ});
            station->objectPositions.push_back({&pos->transform(), nullptr});
        }
    }

    // All three must hold: the slot refers to the part, the part can no longer be taken, and it
    // hangs under the slot's transform.
    bool Placed(const GrabObject* g, int slot) const {
        return station->objectPositions[size_t(slot)].grabObjOnPos.get() == g && !g->canInteract &&
               g->transform().parent() == station->objectPositions[size_t(slot)].objectPos.get();
    }
};

TEST_F(MakingStationTest, PartsMustArriveInOrder) {
    GrabObject* hotdogBun = Item<Bun>("Hotdog Bun", 1);
    TakeAndDrop(hotdogBun);
    EXPECT_TRUE(hotdogBun->canInteract) << "a hotdog bun before the burger bun is ignored";
    EXPECT_EQ(station->objectPositions[1].grabObjOnPos.get(), nullptr);
    Aside(hotdogBun);

    GrabObject* burgerBun = Item<Bun>("Burger Bun", 0);
    TakeAndDrop(burgerBun);
    EXPECT_TRUE(Placed(burgerBun, 0));

    Hotdog* sausage = Item<Hotdog>("Sausage", 2);
    TakeAndDrop(sausage);
    EXPECT_TRUE(sausage->canInteract) << "a sausage before both buns is ignored";
    Aside(sausage);

    // Slot 0 is occupied. Slot 2 is empty too, but it doesn't count as free until slot 1 is
    // filled, so only part 1 is welcome now.
    EXPECT_FALSE(station->isPosFreeWithID(0));
    EXPECT_TRUE(station->isPosFreeWithID(1));
    EXPECT_FALSE(station->isPosFreeWithID(2));
}

TEST_F(MakingStationTest, ThreePartsBecomeOneHotdogThatThePlayerTakes) {
    GrabObject* burgerBun = Item<Bun>("Burger Bun", 0);
    GrabObject* hotdogBun = Item<Bun>("Hotdog Bun", 1);
    // These settings are given to the hotdog bun alone, so finding 0.4, 0.6 and Continuous on the
    // finished body shows that they were carried over from this part.
    hotdogBun->getMyRb()->drag = 0.4f;
    hotdogBun->getMyRb()->angularDrag = 0.6f;
    hotdogBun->getMyRb()->collisionDetectionMode = CollisionDetectionMode::Continuous;
    Hotdog* sausage = Item<Hotdog>("Sausage", 2);
    TakeAndDrop(burgerBun);
    TakeAndDrop(hotdogBun);
    EXPECT_TRUE(Placed(hotdogBun, 1));

    // The last part is taken and dropped in single steps, because the frames after it lands have
    // to be counted.
    Take(sausage);
    LookLevel();
    DropHere();
    // The hot dog is made 0.3 s after the sausage is in.
    for (int i = 0; i < 60 && !station->objectPositions[2].grabObjOnPos; ++i) Frame();
    ASSERT_TRUE(Placed(sausage, 2));
    // At 60 frames a second, 12 frames are 0.2 s, still before the change; the 8 after them make
    // 0.33 s, just past it.
    Frame(12);
    EXPECT_EQ(station->objectPositions[1].grabObjOnPos.get(), hotdogBun) << "not made before 0.3 s";
    Frame(8);

    // The finished hot dog takes over slot 1, where the hotdog bun lay, so the slot must now hold
    // a different object.
    GrabObject* hotdog = station->objectPositions[1].grabObjOnPos.get();
    ASSERT_NE(hotdog, nullptr);
    ASSERT_NE(hotdog, hotdogBun);
    SceneObject& made = hotdog->gameObject();
    EXPECT_EQ(made.name, "CompleteHotdog");
    EXPECT_EQ(hotdog->grabObjectID, 3);
    EXPECT_EQ(hotdog->interactableName, "Hotdog");
    EXPECT_FLOAT_EQ(hotdog->throwForce, 60);
    Rigidbody* rb = made.GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 0.13f);
    EXPECT_FLOAT_EQ(rb->drag, 0.4f);
    EXPECT_FLOAT_EQ(rb->angularDrag, 0.6f);
    EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::Continuous);
    // While it lies on the station the body is held still, without gravity and with every
    // constraint set.
    EXPECT_FALSE(rb->useGravity);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeAll);
    auto* box = made.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vector3(0.37f, 0.17f, 0.218f));
    EXPECT_EQ(box->center, Vector3(0, -0.015f, 0));
    // One more frame lets any removal that is put off to the end of a frame go through before the
    // parts are inspected.
    Frame();
    // The parts are now only the hot dog's model.
    ASSERT_EQ(made.transform().childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SceneObject& part = made.transform().GetChild(i)->gameObject();
        EXPECT_EQ(part.GetComponent<GrabObject>(), nullptr) << part.name;
        EXPECT_EQ(part.GetComponent<Rigidbody>(), nullptr) << part.name;
        EXPECT_EQ(part.GetComponent<Collider>(), nullptr) << part.name;
    }

    // Taking it starts the station over.
    Take(hotdog);
    // Slots 0 and 2 must be empty as well, although the player took only the object in slot 1.
    for (auto& p : station->objectPositions) EXPECT_FALSE(p.grabObjOnPos);
    Discard();
    GrabObject* next = Item<Bun>("Burger Bun 2", 0);
    TakeAndDrop(next);
    EXPECT_TRUE(Placed(next, 0));
}

}  // namespace
