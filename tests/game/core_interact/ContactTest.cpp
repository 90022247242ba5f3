/*
 * Checks which physics contacts reach a station and how often. A recording station stores every
 * report with the item and the fixed time of the step, while items are dropped, teleported, held
 * or let go between frames. Trigger volumes report a resting item again in each physics step,
 * whereas a solid station reports only the impact. Frames and physics steps are different clocks,
 * so timing is compared in fixed time and not in frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/core/TriggerObject.h"
#include "tests/support/GameScope.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Contact {
    std::string kind;
    GrabObject* item;
    double step;  // fixed time of the physics step that reported it
};

class RecordingStation : public TriggerObject {
public:
    std::vector<Contact> contacts;
    void OnTriggerOrCollision(GrabObject* g) override { contacts.push_back({"touch", g, Time::fixedTime()}); }
    void OnTriggerExitEvent(GrabObject* g) override { contacts.push_back({"exit", g, Time::fixedTime()}); }
    int Count(const std::string& kind) const {
        int n = 0;
        // The comparison gives 0 or 1, so the sum is the number of contacts of that kind.
        for (auto& c : contacts) n += c.kind == kind;
        return n;
    }
};

// A floor, a station with a trigger volume standing on it, and a patty resting in the volume.
class Contacts : public ::testing::Test {
protected:
    GameScope scope;
    void SetUp() override {
        SceneObject* floor = World::Get().CreateObject("Floor");
        // The floor is 1 high and centred at -0.5, so its top lies at y = 0. The station's volume
        // then spans y from 0 to 1, and the patty, 0.2 high and centred at 0.1, starts right on
        // the floor inside it.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
        station = MakeStation("Grill", {0, 0.5f, 0}, {2, 1, 2}, true);
        patty = MakeItem("Patty", {0, 0.1f, 0});
        player = World::Get().CreateObject("Player")->AddComponent<PlayerController>();
    }

    // The trigger flag decides which kind of contact is tested: true gives a volume that items can
    // lie in, false a solid body they land on.
    RecordingStation* MakeStation(const std::string& name, Vector3 at, Vector3 size, bool trigger) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        auto box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o->AddComponent<RecordingStation>();
    }
    GrabObject* MakeItem(const std::string& name, Vector3 at) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        o->AddComponent<Rigidbody>();
        return o->AddComponent<GrabObject>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    // Moves a body at once, as a throw across the room would.
    static void Teleport(GrabObject* g, Vector3 to) {
        // Both the transform and the body are given the new place, so that the two agree when the
        // next physics step runs.
        g->transform().SetPosition(to);
        g->GetComponent<Rigidbody>()->MovePosition(to);
    }

    RecordingStation* station = nullptr;
    GrabObject* patty = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(Contacts, AnItemRestingInTheVolumeIsReportedOncePerPhysicsStep) {
    Frames(120);  // two seconds: the patty has long come to rest
    ASSERT_FALSE(station->contacts.empty());
    const double first = station->contacts.front().step;
    // The one added is the first reporting step itself. With a fixed step of 0.02, a first report
    // at 0.02 and a clock at 2.00 would give 99 + 1 = 100 steps. Rounding is needed because the
    // division may land just below a whole number.
    const int steps = int(std::lround((Time::fixedTime() - first) / Time::fixedDeltaTime())) + 1;
    EXPECT_EQ(station->Count("touch"), steps);
    EXPECT_EQ(station->Count("exit"), 0);
    for (size_t i = 1; i < station->contacts.size(); ++i)
        ASSERT_NEAR(station->contacts[i].step - station->contacts[i - 1].step, Time::fixedDeltaTime(), 1e-6) << i;
    for (auto& c : station->contacts) EXPECT_EQ(c.item, patty);
}

TEST_F(Contacts, LeavingTheVolumeIsReportedOnce) {
    Frames(30);
    Teleport(patty, {5, 0.1f, 0});
    // Teleporting runs no physics, so clearing here drops only the touches from the rest period;
    // the exit is reported in the frames that follow.
    station->contacts.clear();
    Frames(30);
    EXPECT_EQ(station->Count("exit"), 1);
    EXPECT_EQ(station->Count("touch"), 0);
}

TEST_F(Contacts, ALockedStationIgnoresEveryContactIncludingExits) {
    station->canInteract = false;
    Frames(30);
    Teleport(patty, {5, 0.1f, 0});
    Frames(30);
    EXPECT_TRUE(station->contacts.empty());
    // Unlocking afterwards must not deliver the missed exit late, so the list is still empty
    // another 30 frames on.
    station->canInteract = true;
    Frames(30);
    EXPECT_TRUE(station->contacts.empty());
}

TEST_F(Contacts, TheHeldItemNeverReachesAStationUntilItIsLetGo) {
    player->currentGrabObj = patty;
    // The patty lies inside the volume the whole time; being held is the only thing that keeps it
    // from being reported.
    Frames(30);
    EXPECT_TRUE(station->contacts.empty());
    player->currentGrabObj = nullptr;
    const double letGo = Time::fixedTime();
    // Two frames are run because a single one may hold no physics step when the fixed step is
    // longer than 1/60 s. The first report has to come in the very next step after the release.
    Frames(2);
    ASSERT_FALSE(station->contacts.empty());
    EXPECT_NEAR(station->contacts.front().step, letGo + Time::fixedDeltaTime(), 1e-6);
}

TEST_F(Contacts, OnlyAGrabObjectOnTheTouchingObjectItselfCounts) {
    // The patty is moved 5 units off, well outside a volume that reaches 1 unit from its centre,
    // so any contact would have to come from the box or the tray.
    Teleport(patty, {5, 0.1f, 0});
    // A plain box, and a tray whose grab object sits on its parent while its collider is a child.
    SceneObject* box = World::Get().CreateObject("Box");
    box->transform().SetPosition({0.5f, 0.1f, 0.5f});
    box->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    box->AddComponent<Rigidbody>();
    SceneObject* tray = World::Get().CreateObject("Tray");
    tray->transform().SetPosition({-0.5f, 0.1f, -0.5f});
    tray->AddComponent<Rigidbody>();
    tray->AddComponent<GrabObject>();
    // The rim carries the collider but no grab object. The one on its parent does not count, so
    // the tray stays unreported although it is an item.
    SceneObject* rim = World::Get().CreateObject("Rim", &tray->transform());
    rim->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    Frames(30);
    EXPECT_TRUE(station->contacts.empty());
}

TEST_F(Contacts, HittingASolidStationIsReportedOnceOnImpact) {
    Teleport(patty, {5, 0.1f, 0});
    RecordingStation* counter = MakeStation("Counter", {0, 0.5f, 5}, {2, 1, 2}, false);
    // The counter's top is at y = 1 and the bun's underside at 1.4, so it falls 0.4 and lands. It
    // then rests there for the remaining frames without a second report.
    GrabObject* bun = MakeItem("Bun", {0, 1.5f, 5});
    Frames(120);
    ASSERT_EQ(counter->Count("touch"), 1);
    EXPECT_EQ(counter->contacts[0].item, bun);
    EXPECT_EQ(counter->Count("exit"), 0);
}

}  // namespace
