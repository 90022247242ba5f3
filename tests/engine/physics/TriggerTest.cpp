/*
 * Checks which enter, stay and exit calls a trigger volume and the things inside it receive, by
 * reading the ContactLog components placed on both sides. The shared setup puts a small body
 * inside a static volume; the tests then step the world, take the body or the volume away, or
 * bring in other colliders. Many of them clear a log after the first second, so that later counts
 * cover only what the change caused. The timing checks rely on a fixed step of 0.02 s.
 */
#include "PhysicsFixture.h"

namespace {

// A floor with a trigger volume standing on it and a box resting inside the volume.
class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The base setup runs first, before anything is added to the scene. The volume has no
        // rigid body and fills x and z from -1 to 1 and y from 0 to 1. The item starts at 0.3 and
        // drops to about 0.1, so it is inside from the first step on.
        PhysicsTest::SetUp();
        Floor();
        volume = Box("Grill", Vector3(0, 0.5f, 0), Vector3(2, 1, 2));
        volume->isTrigger = true;
        volumeLog = volume->gameObject().AddComponent<ContactLog>();
        item = Box("Patty", Vector3(0, 0.3f, 0), Vector3(0.2f, 0.2f, 0.2f));
        itemBody = Body(item, 0.2f);
        itemLog = item->gameObject().AddComponent<ContactLog>();
    }
    BoxCollider* volume = nullptr;
    BoxCollider* item = nullptr;
    Rigidbody* itemBody = nullptr;
    ContactLog* volumeLog = nullptr;
    ContactLog* itemLog = nullptr;
};

}  // namespace

TEST_F(TriggerTest, RestingBodyGetsOneStayPerStepForTenSeconds) {
    Seconds(10);
    ASSERT_TRUE(itemBody->IsSleeping()) << "the case of a sleeping body is the one that matters";
    // Only the item's log needs this, since the item also rests on the floor. Without it, the
    // checks on the first entry and on the unbroken run of stays would trip over those contacts.
    std::erase_if(itemLog->entries, [](auto& e) { return e.kind == "collision"; });  // with the floor
    for (ContactLog* log : {volumeLog, itemLog}) {
        ASSERT_FALSE(log->entries.empty());
        EXPECT_EQ(log->entries.front().kind, "enter");
        EXPECT_EQ(log->Count("enter"), 1);
        EXPECT_EQ(log->Count("exit"), 0);
        // After the enter, every single step brings exactly one stay.
        double t = log->entries.front().time;
        // Checks the spacing and not just the total: a missed step would show as a gap of 0.04,
        // and a doubled stay as a gap of 0.
        for (size_t i = 1; i < log->entries.size(); ++i) {
            EXPECT_EQ(log->entries[i].kind, "stay");
            EXPECT_NEAR(log->entries[i].time - t, 0.02, 1e-6) << "at entry " << i;
            t = log->entries[i].time;
        }
        EXPECT_NEAR(t, Time::fixedTime(), 1e-6) << "stays run to the last step";
        // Ten seconds are 500 steps, and the first brings the enter and not a stay; the limit
        // leaves a few steps of slack.
        EXPECT_GE(log->Count("stay"), 495);
    }
    EXPECT_EQ(volumeLog->entries.front().other, item);
    EXPECT_EQ(itemLog->entries.front().other, volume);
}

struct Removal {
    const char* name;
    // A plain function pointer, so the cases can only use lambdas that capture nothing.
    void (*remove)(BoxCollider* item);
};

class TriggerRemovalTest : public TriggerTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemovalTest, LeavingTheVolumeAnyWayIsAnExit) {
    Seconds(1);
    ASSERT_EQ(volumeLog->Count("enter"), 1);
    // Drops the enter and the earlier stays, so what follows counts only what the removal brings.
    // That also lets the enter count of 0 show that the item does not come back.
    volumeLog->entries.clear();
    GetParam().remove(item);
    Seconds(1);
    ASSERT_EQ(volumeLog->Count("exit"), 1);
    // A destroyed object goes at the end of the frame, so that frame's step may still see it.
    EXPECT_LE(volumeLog->Count("stay"), 1);
    EXPECT_EQ(volumeLog->entries.back().kind, "exit");
    // Compared by address only. In the destroy cases the collider is gone by now, so item must not
    // be followed after the removal.
    EXPECT_EQ(volumeLog->entries.back().other, item);
    EXPECT_EQ(volumeLog->Count("enter"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerRemovalTest,
    ::testing::Values(Removal{"Moved", [](BoxCollider* c) { c->transform().SetPosition(Vector3(5, 0.1f, 0)); }},
                      Removal{"ColliderDisabled", [](BoxCollider* c) { c->SetEnabled(false); }},
                      Removal{"ObjectDeactivated", [](BoxCollider* c) { c->gameObject().SetActive(false); }},
                      Removal{"ObjectDestroyed", [](BoxCollider* c) { Destroy(&c->gameObject()); }},
                      Removal{"ColliderDestroyed", [](BoxCollider* c) { Destroy(c); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, DisablingTheVolumeItselfIsAnExitForTheBody) {
    Seconds(1);
    itemLog->entries.clear();
    volume->SetEnabled(false);
    // Checked before any step: the exit comes from within SetEnabled itself. The second check, a
    // second later, makes sure that the steps do not report it again.
    EXPECT_EQ(itemLog->Count("exit"), 1);
    Seconds(1);
    EXPECT_EQ(itemLog->Count("exit"), 1);
    EXPECT_EQ(itemLog->Count("stay"), 0);
    volume->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(itemLog->Count("enter"), 1) << "back in the world, back inside";
}

TEST_F(TriggerTest, VolumeTurnedSolidIsAnExit) {
    Seconds(1);
    itemLog->entries.clear();
    volume->isTrigger = false;
    // Unlike disabling, this change is checked after a step, and both sides must hear of the exit.
    Steps(1);
    EXPECT_EQ(itemLog->Count("exit"), 1);
    EXPECT_EQ(volumeLog->Count("exit"), 1);
    EXPECT_EQ(itemLog->Count("stay"), 0);
}

TEST_F(TriggerTest, StaticCollidersDoNotTriggerEachOther) {
    Destroy(&item->gameObject());
    // Stands inside the volume, yet neither of the two has a rigid body, so a whole second must
    // pass without a call. Giving the crate a kinematic body is then enough to bring the enter.
    auto* crate = Box("Crate", Vector3(0, 0.25f, 0.5f), Vector3(0.5f, 0.5f, 0.5f));
    auto* crateLog = crate->gameObject().AddComponent<ContactLog>();
    Seconds(1);
    EXPECT_EQ(crateLog->entries.size(), 0u);
    // A kinematic body does.
    crate->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    Steps(1);
    EXPECT_EQ(crateLog->Count("enter"), 1);
}

TEST_F(TriggerTest, TriggerOnAChildOfABodyReportsToBothObjects) {
    Destroy(&item->gameObject());
    SceneObject* cart = Object("Cart", Vector3(5, 0.3f, 0));
    auto* cartBody = cart->AddComponent<Rigidbody>();
    cartBody->isKinematic = true;
    auto* cartLog = cart->AddComponent<ContactLog>();
    // The collider is on a child while the rigid body is on the cart, so one contact has to reach
    // the logs on both objects.
    auto* sensor = Box("Sensor", Vector3(5, 0.3f, 0), Vector3(0.2f, 0.2f, 0.2f), &cart->transform());
    sensor->isTrigger = true;
    auto* sensorLog = sensor->gameObject().AddComponent<ContactLog>();
    auto* wall = Box("Wall", Vector3(8, 1, 0), Vector3(0.2f, 2, 2));
    auto* wallLog = wall->gameObject().AddComponent<ContactLog>();
    for (int i = 0; i < 100; ++i) {
        // Goes from x = 5 to 10 in steps of 0.05. Sensor and wall overlap while the cart is
        // between 7.8 and 8.2, about eight steps, so the wall cannot be jumped over.
        cartBody->MovePosition(Vector3(5 + 0.05f * float(i + 1), 0.3f, 0));
        Steps(1);
    }
    EXPECT_EQ(sensorLog->Count("enter"), 1);
    EXPECT_EQ(cartLog->Count("enter"), 1);
    EXPECT_EQ(wallLog->Count("enter"), 1);
    // The wall is told of the sensor, the collider that touched it, and not of the cart that
    // carries the body.
    EXPECT_EQ(wallLog->entries.front().other, sensor);
    EXPECT_EQ(sensorLog->entries.front().other, wall);
    EXPECT_EQ(sensorLog->Count("exit"), 1) << "the cart went through and out";
}

// Game code that ignores what the player holds needs nothing special from physics: contacts of the
// held body keep coming, and the first one after letting go is in the very next step.
class IgnoresHeld : public Behaviour {
public:
    // Null means nothing is held, and each stay then counts as accepted.
    Collider* held = nullptr;
    std::vector<double> accepted;
    int ignored = 0;
    void OnTriggerStay(Collider* other) override {
        if (other == held) ++ignored;
        else accepted.push_back(Time::fixedTime());
    }
};

TEST_F(TriggerTest, HeldBodyIsFilteredByGameCodeAlone) {
    auto* filter = volume->gameObject().AddComponent<IgnoresHeld>();
    SceneObject* hand = Object("Hand", Vector3(0, 0.5f, 0));
    item->transform().SetParent(&hand->transform());
    itemBody->useGravity = false;
    filter->held = item;
    for (int i = 0; i < 50; ++i) {
        // Carried about inside the volume by its velocity, as the player's hands do.
        hand->transform().SetPosition(Vector3(0.5f * std::sin(float(i) * 0.1f), 0.5f, 0));
        // Closes 14 * 0.02 = 0.28 of the gap to the hand in each step. The hand swings by at most
        // 0.5 from the middle, so the item stays within the volume's 1.
        itemBody->SetVelocity((hand->transform().position() - item->transform().position()) * 14.0f);
        Steps(1);
    }
    EXPECT_GT(filter->ignored, 40);
    EXPECT_TRUE(filter->accepted.empty());
    double released = Time::fixedTime();
    item->transform().SetParent(nullptr);
    itemBody->useGravity = true;
    filter->held = nullptr;
    // The item has been inside the whole time, so no new enter is needed: the next stay, one step
    // after the release, must be the first one accepted.
    Steps(1);
    ASSERT_FALSE(filter->accepted.empty());
    EXPECT_NEAR(filter->accepted.front(), released + 0.02, 1e-6);
}

TEST_F(TriggerTest, ControllerEntersAndLeavesTriggers) {
    SceneObject* player = Object("Player", Vector3(-4, 1.1f, 0));
    auto* cc = player->AddComponent<CharacterController>();
    auto* playerLog = player->AddComponent<ContactLog>();
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.15 carry the player from x = -4 to about 5, right through the volume.
        // The player has no rigid body, so the controller alone must set off the trigger.
        cc->Move(Vector3(0.15f, -0.1f, 0));
        Steps(1);
    }
    EXPECT_EQ(playerLog->Count("enter"), 1);
    EXPECT_EQ(volumeLog->Count("enter"), 2) << "the item and the player";
    EXPECT_EQ(playerLog->Count("exit"), 1);
}
