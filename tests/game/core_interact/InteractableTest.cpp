/*
 * Covers how interactables set themselves up, when their hooks may run, and how stations learn
 * that the player picked something up. Set-up happens in an object's first frame and not at
 * creation, so tests change flags or layers before stepping and look at the effect after it.
 * Recording subclasses log each hook or item they receive. Pick-ups travel through the player's
 * equip event, which stations join in their own first frame and leave when destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/Interactable.h"
#include "game/core/PlayerController.h"
#include "game/core/TriggerObject.h"
#include "tests/support/GameScope.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Records which hooks ran, and the layer its object was on when set-up ran.
class HookRecorder : public Interactable {
public:
    std::vector<std::string> calls;
    // Starts at -1, a value no layer has, so a set-up that never ran cannot pass for one that did.
    int layerAtSecondStart = -1;
    void SecondStart() override {
        // The layer is read inside the hook itself, which shows that it was assigned before
        // SecondStart and not just some time during the frame.
        layerAtSecondStart = gameObject().layer();
        calls.push_back("SecondStart");
    }
    void PressVirtual() override { calls.push_back("Press"); }
    void ReleaseVirtual() override { calls.push_back("Release"); }
    void DragVirtual() override { calls.push_back("Drag"); }
    void UseVirtual() override { calls.push_back("Use"); }
    void StopUseVirtual() override { calls.push_back("StopUse"); }
    void StartUseVirtual() override { calls.push_back("StartUse"); }
    // The flag becomes part of the recorded name, so the two values can be told apart in the call
    // list.
    void UseSecondVirtual(bool b) override { calls.push_back(b ? "UseSecond(true)" : "UseSecond(false)"); }
};

class Station : public TriggerObject {
public:
    std::vector<GrabObject*> equipped;
    // Keeps the items in the order they were announced, duplicates included.
    void OnGrabObjEquiped(GrabObject* g) override { equipped.push_back(g); }
};

class InteractTest : public ::testing::Test {
protected:
    GameScope scope;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    template <class T> T* Make(const std::string& name) { return World::Get().CreateObject(name)->AddComponent<T>(); }
};

TEST_F(InteractTest, SetUpRunsOnceOnTheInteractableLayerBeforeTheFirstFrame) {
    auto r = Make<HookRecorder>("Thing");
    // Layer 3 is set by hand to show that set-up overwrites whatever layer the object had.
    r->gameObject().SetLayer(3);
    EXPECT_TRUE(r->calls.empty());
    // Three frames are run, yet only one call may be recorded: set-up is not repeated.
    Frames(3);
    EXPECT_EQ(r->layerAtSecondStart, Interactable::kInteractableLayer);
    EXPECT_EQ(r->gameObject().layer(), Interactable::kInteractableLayer);
    EXPECT_EQ(r->calls, std::vector<std::string>{"SecondStart"});
}

TEST_F(InteractTest, GuardedEntryPointsRunTheirHookOnlyWhileInteractable) {
    // The hook text has to equal what HookRecorder writes for that call, since it is also the
    // expected result.
    struct Case {
        const char* hook;
        std::function<void(Interactable&)> call;
    };
    const std::vector<Case> cases = {
        {"Press", [](Interactable& i) { i.Press(); }},
        {"Release", [](Interactable& i) { i.Release(); }},
        {"Drag", [](Interactable& i) { i.Drag(); }},
        {"StartUse", [](Interactable& i) { i.StartUse(); }},
        {"Use", [](Interactable& i) { i.Use(); }},
        {"StopUse", [](Interactable& i) { i.StopUse(); }},
        {"UseSecond(true)", [](Interactable& i) { i.UseSecond(true); }},
        {"UseSecond(false)", [](Interactable& i) { i.UseSecond(false); }},
    };
    auto r = Make<HookRecorder>("Thing");
    // This frame gets set-up over with; each case then clears the list, so SecondStart never mixes
    // with the call under test.
    Frames(1);
    for (const Case& c : cases) {
        r->calls.clear();
        r->SetCanInteract(false);
        EXPECT_FALSE(r->isInteractable());
        // The same call is made twice on one object, first locked and then unlocked, so the flag
        // is the only difference between silence and exactly one hook.
        c.call(*r);
        EXPECT_TRUE(r->calls.empty()) << c.hook;
        r->SetCanInteract(true);
        c.call(*r);
        EXPECT_EQ(r->calls, std::vector<std::string>{c.hook});
    }
}

TEST_F(InteractTest, DefaultsOnConstruction) {
    auto station = Make<TriggerObject>("Station");
    EXPECT_TRUE(station->canInteract);
    EXPECT_FALSE(station->noOutline);
    EXPECT_FALSE(station->isClickable);
    EXPECT_TRUE(station->interactableName.empty());
    station->SetInteractableName("Grill");
    EXPECT_EQ(station->interactableName, "Grill");
}

TEST_F(InteractTest, OnlyClickableStationsStayPointable) {
    auto plain = Make<TriggerObject>("Plain");
    auto clickable = Make<TriggerObject>("Clickable");
    // The flag is set before the first frame because that is when the station's layer is settled:
    // the plain one ends on the default layer, the clickable one stays on the interactable layer.
    clickable->isClickable = true;
    Frames(1);
    EXPECT_EQ(plain->gameObject().layer(), Interactable::kDefaultLayer);
    EXPECT_EQ(clickable->gameObject().layer(), Interactable::kInteractableLayer);
}

// Adds a player and two items but runs no frame, so a test can create stations first and have
// everything set up in the same step.
class Pickups : public InteractTest {
protected:
    void SetUp() override {
        InteractTest::SetUp();
        player = Make<PlayerController>("Player");
        item = Make<GrabObject>("Patty");
        other = Make<GrabObject>("Bun");
    }
    PlayerController* player = nullptr;
    GrabObject* item = nullptr;
    GrabObject* other = nullptr;
};

TEST_F(Pickups, EveryStationHearsEveryPickUp) {
    auto locked = Make<Station>("Locked");
    // Locking blocks contacts and hooks, but not the equip event: the locked station must hear
    // both pick-ups just like the clickable one.
    locked->canInteract = false;
    auto clickable = Make<Station>("Clickable");
    clickable->isClickable = true;
    Frames(1);
    player->onGrabObjEquip.Invoke(item);
    player->onGrabObjEquip.Invoke(other);
    for (Station* s : {locked, clickable}) EXPECT_EQ(s->equipped, (std::vector<GrabObject*>{item, other})) << s->gameObject().name;
}

TEST_F(Pickups, AStationCreatedLaterSubscribesAtItsOwnFirstFrame) {
    Frames(2);
    auto late = Make<Station>("Late");
    // The station exists but has not had a frame yet, so this pick-up is lost to it and is not
    // replayed later.
    player->onGrabObjEquip.Invoke(item);
    EXPECT_TRUE(late->equipped.empty());
    Frames(1);
    player->onGrabObjEquip.Invoke(other);
    EXPECT_EQ(late->equipped, std::vector<GrabObject*>{other});
}

TEST_F(Pickups, ADestroyedStationStopsListening) {
    auto s = Make<Station>("Gone");
    Frames(1);
    // The count is compared with its earlier value and not with zero, so other listeners on the
    // same event do not matter.
    const size_t before = player->onGrabObjEquip.listenerCount();
    Destroy(&s->gameObject());
    Frames(1);
    EXPECT_EQ(player->onGrabObjEquip.listenerCount(), before - 1);
    // Raised once more after the removal: a listener left behind would now be called on a
    // destroyed station.
    player->onGrabObjEquip.Invoke(item);
}

TEST_F(Pickups, HeldObjectQuery) {
    EXPECT_FALSE(player->isCurrentGrabObject(item));
    // With nothing held yet, a null argument must still give false, so null is never taken for the
    // held object.
    EXPECT_FALSE(player->isCurrentGrabObject(nullptr));
    player->currentGrabObj = item;
    EXPECT_TRUE(player->isCurrentGrabObject(item));
    EXPECT_FALSE(player->isCurrentGrabObject(other));
}

// Uses the base fixture, which creates no player, so set-up has to get through without an equip
// event to join.
TEST_F(InteractTest, AStationWithoutAPlayerStillSetsUp) {
    auto s = Make<Station>("Alone");
    Frames(1);
    EXPECT_EQ(s->gameObject().layer(), Interactable::kDefaultLayer);
}

}  // namespace
