/*
 * Presses, hits and fills the kitchen's fixtures (doors, relax switches, bell, coins, package box,
 * bins, sponge) and checks what each does to the world. Every test builds its fixture on the
 * DinerScene base, runs frames so that the new components take part, and then acts either through
 * the player with PressAt or straight on the component. Results are read back from object state,
 * from the reaction ids collected in `sent`, or from the log. Timed effects need simulated time to
 * pass before they are checked, which is why most actions are followed by Frame or Seconds.
 */
#include <memory>

#include "DinerScene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/ui/TextGraphic.h"
#include "game/kitchen/CabinetDoor.h"
#include "game/kitchen/Coins.h"
#include "game/kitchen/ElectricBoxRelaxMode.h"
#include "game/kitchen/GarbageCan.h"
#include "game/kitchen/MarkerController.h"
#include "game/kitchen/PackageBox.h"
#include "game/kitchen/RelaxToggleButton.h"
#include "game/kitchen/ServiceBell.h"
#include "game/kitchen/Sponge.h"
#include "game/kitchen/TrashCan.h"

namespace {

// Adds builders for a door and for an item template. Each door made here reports to the same two
// counters, so a test with several doors would see their sums.
class FixtureTest : public DinerScene {
protected:
    // A door to the player's left that turns about its vertical axis, with a box-shaped mesh collider.
    CabinetDoor* Door(Vector3 at = {-1.5f, 1.2f, 0.6f}) {
        SceneObject* o = World::Get().CreateObject("Door");
        o->transform().SetPosition(at);
        auto* mesh = o->AddComponent<MeshCollider>();
        mesh->SetBox({0.05f, 0.6f, 0.5f});
        auto* door = o->AddComponent<CabinetDoor>();
        door->targetCoordinate = CabinetDoor::Coordinate::Y;
        door->onOpen.AddListener([this] { ++opened; });
        door->onClose.AddListener([this] { ++closed; });
        return door;
    }
    // Folds the engine's angle into a signed one around zero. A door resting at 359.995 degrees
    // reads as -0.005, so a check for 0 within 0.01 holds whichever side of shut it settles on.
    static float Angle(const CabinetDoor* door) {
        float y = door->transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // A template of the kitchen's item list: a grab object with a body.
    SceneObject* Template(const std::string& name, int id) {
        // The template scene takes ownership through the unique_ptr. The pointer kept here is only
        // a handle for adding components and for filling the game manager's list.
        SceneObject* t = World::Get().templateScene().AddRoot(std::make_unique<SceneObject>(name));
        t->AddComponent<Rigidbody>()->mass = 0.1f;
        t->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
        t->AddComponent<GrabObject>()->grabObjectID = id;
        return t;
    }

    // Googletest builds a new fixture object for each test, so both counters start from zero every
    // time.
    int opened = 0, closed = 0;
};

TEST_F(FixtureTest, APressSwingsTheDoorOpenAnotherShutsItAndAPressMidSwingTurnsItBack) {
    CabinetDoor* door = Door();
    Frame();
    EXPECT_EQ(door->interactableName, "Open");

    PressAt(door->transform().position());
    // The swing must be over by now: the checks below want the final angle to within a hundredth
    // of a degree.
    Seconds(0.45f);
    EXPECT_NEAR(Angle(door), 90, 0.01f);
    EXPECT_TRUE(door->isOpen());
    EXPECT_EQ(door->interactableName, "Close");
    EXPECT_EQ(opened, 1);

    // Press is called on the door itself, since aiming at a panel that has swung away would make
    // the test depend on the view.
    door->Press();
    Seconds(0.15f);
    float midway = Angle(door);
    EXPECT_GT(midway, 20);
    EXPECT_LT(midway, 70);
    // The close event is already counted while the door is still between 20 and 70 degrees, so it
    // belongs to the press and not to the end of the swing.
    EXPECT_EQ(closed, 1);
    door->Press();
    Frame();
    // A single frame after the second press the angle has grown again, which shows that the door
    // turns round where it is instead of shutting first.
    EXPECT_GT(Angle(door), midway) << "the door goes back the way it came";
    Seconds(0.45f);
    EXPECT_NEAR(Angle(door), 90, 0.01f);
    // Two openings: the first press and the one that reversed the closing swing.
    EXPECT_EQ(opened, 2);

    door->Press();
    Seconds(0.45f);
    EXPECT_NEAR(Angle(door), 0, 0.01f);
    EXPECT_FALSE(door->isOpen());
    EXPECT_EQ(door->interactableName, "Open");
}

TEST_F(FixtureTest, ALockedDoorRattlesAndShowsLockedThenOpensALittleWhenUnlocked) {
    CabinetDoor* door = Door();
    door->SetLocked(true);
    Frame();
    door->Press();
    float widest = 0;
    // The rattle ends where it began, so the final angle alone would not show it. Sampling the
    // angle in each of the 20 frames keeps the widest point reached.
    for (int i = 0; i < 20; ++i) {
        Frame();
        widest = std::max(widest, Angle(door));
    }
    // Frames may step over the exact peak, so anything above 2 counts as a rattle, while 3 degrees
    // plus rounding is the limit.
    EXPECT_GT(widest, 2.0f);
    EXPECT_LE(widest, 3.01f);
    EXPECT_NEAR(Angle(door), 0, 0.01f);
    EXPECT_FALSE(door->isOpen());
    EXPECT_EQ(door->interactableName, "Locked");
    // A press on a locked door raises neither event. Adding the counters checks both at once, as
    // neither can go below zero.
    EXPECT_EQ(opened + closed, 0);

    // Unlocking clears the lock, restores the label and leaves the door ajar at 1 degree, all
    // without a press.
    door->UnlockALittle();
    EXPECT_EQ(door->interactableName, "Open");
    Seconds(0.3f);
    EXPECT_NEAR(Angle(door), 1, 0.01f);
    EXPECT_FALSE(door->locked);

    // The open angle stays where it was measured before the door moved.
    door->Press();
    Seconds(0.45f);
    // The door starts from 1 degree here and still stops at 90, not at 91.
    EXPECT_NEAR(Angle(door), 90, 0.01f);
    // One event in all: the press raised it, and opening by a degree did not.
    EXPECT_EQ(opened, 1);
}

TEST_F(FixtureTest, AMovedDoorStaysPassableUntilThePlayerStepsClearOfIt) {
    // Placed close enough to the player that the finished swing alone does not make the collider
    // solid again.
    CabinetDoor* door = Door({0.7f, 1.2f, 0.3f});
    auto* mesh = door->GetComponent<MeshCollider>();
    Frame();
    door->Press();
    Frame();
    EXPECT_TRUE(mesh->isTrigger);
    EXPECT_TRUE(mesh->convex);
    // Emptied so that the last line read below was written during the coming second and not by the
    // set-up.
    log.clear();
    Seconds(1.0f);
    EXPECT_TRUE(mesh->isTrigger) << "the player is still within reach of the door";
    ASSERT_FALSE(log.empty());
    // The door logs its distance to the player as a bare number, which std::stof can read. The
    // check ties that number to the two transforms, so it is this distance that the door is
    // watching.
    EXPECT_NEAR(std::stof(log.back()), Vector3::Distance(player->transform().position(), door->transform().position()), 0.01f);

    // A spot about 3.9 units from the door: 3.7 across, 0.2 down and 1.3 back. MoveAndRotateTo
    // takes a transform, hence the helper object.
    SceneObject* away = World::Get().CreateObject("Away");
    away->transform().SetPosition({-3, 1, -1});
    player->MoveAndRotateTo(&away->transform());
    Frame(3);
    EXPECT_FALSE(mesh->isTrigger);
    EXPECT_FALSE(mesh->convex) << "a mesh collider that was not convex is made so only while the door moves";
}

TEST_F(FixtureTest, RelaxSwitchesFlipTheirFlagAndBothLampsAndTheIntervalSwitchCyclesThePause) {
    SceneObject* o = World::Get().CreateObject("RelaxBox");
    auto* box = o->AddComponent<ElectricBoxRelaxMode>();
    // Four toggles, addressed by index: 0 to 2 each flip one game manager flag and 3 steps through
    // the intervals. All start with the green lamp on and the red one off.
    for (int i = 0; i < 4; ++i) {
        RelaxToggle t;
        t.redToggle = World::Get().CreateObject("Red" + std::to_string(i), &o->transform());
        t.greenToggle = World::Get().CreateObject("Green" + std::to_string(i), &o->transform());
        t.redToggle->SetActive(false);
        box->allRelaxToggles.push_back(t);
    }
    box->fixedIntervals = {1, 2.5f, 10};
    box->intervalText = World::Get().CreateObject("Interval", &o->transform())->AddComponent<TextMeshWorld>();
    Frame();

    // A pointer to member lets one loop body check three different flags of the game manager.
    struct Case {
        int id;
        bool GameManager::*flag;
    };
    for (Case c : {Case{0, &GameManager::canBurnStuff}, Case{1, &GameManager::canRotStuff}, Case{2, &GameManager::canBreakStuff}}) {
        SCOPED_TRACE(c.id);
        const RelaxToggle& t = box->allRelaxToggles[size_t(c.id)];
        box->RelaxModeToggleClicked(c.id);
        // The flags start out true, so the first click turns one off and lights red, and the
        // second restores both flag and lamps for the next case.
        EXPECT_FALSE(gm->*c.flag);
        EXPECT_FALSE(t.greenToggle->activeSelf());
        EXPECT_TRUE(t.redToggle->activeSelf());
        EXPECT_TRUE(Logged("RelaxModeToggleClicked = " + std::to_string(c.id)));
        box->RelaxModeToggleClicked(c.id);
        EXPECT_TRUE(gm->*c.flag);
        EXPECT_TRUE(t.greenToggle->activeSelf());
        EXPECT_FALSE(t.redToggle->activeSelf());
    }

    const RelaxToggle& lamps = box->allRelaxToggles[3];
    struct Step {
        float interval;
        const char* text;
    };
    // The first click goes to the second interval, because the first counts as already chosen.
    // From 1 the clicks give 2.5, then 10, then wrap round to 1 and reach 2.5 again. The text
    // carries no trailing zeros.
    for (Step s : {Step{2.5f, "2.5"}, Step{10, "10"}, Step{1, "1"}, Step{2.5f, "2.5"}}) {
        box->RelaxModeToggleClicked(3);
        EXPECT_FLOAT_EQ(gm->relaxModeInterval, s.interval);
        EXPECT_EQ(box->intervalText->text, s.text);
        EXPECT_TRUE(lamps.greenToggle->activeSelf());
        EXPECT_FALSE(lamps.redToggle->activeSelf());
    }
    // Stepping the interval four times has left the three flags alone.
    EXPECT_TRUE(gm->canBurnStuff && gm->canRotStuff && gm->canBreakStuff);
}

TEST_F(FixtureTest, TheRelaxBoxShowsItselfOnlyInRelaxingMode) {
    auto* box = World::Get().CreateObject("RelaxBox")->AddComponent<ElectricBoxRelaxMode>();
    // Relaxing comes last on purpose of the check: by then the box has been switched off by the
    // other modes, so CheckToDisable must also be able to switch it back on.
    for (auto [mode, shown] : {std::pair{GameModes::All, false}, std::pair{GameModes::Story, false},
                               std::pair{GameModes::Endless, false}, std::pair{GameModes::Relaxing, true}}) {
        gm->gameMode = mode;
        box->CheckToDisable();
        EXPECT_EQ(box->gameObject().activeSelf(), shown) << int(mode);
    }
}

TEST_F(FixtureTest, ARelaxButtonSendsItsReactionAndTheBellRingsWhenPressedOrHit) {
    SceneObject* b = Box("Switch", {-0.3f, 1.3f, 0.75f}, {0.1f, 0.1f, 0.1f});
    b->AddComponent<RelaxToggleButton>()->reactionName = "RelaxBurnSwitch";
    SceneObject* bellObj = Box("Bell", {0.4f, kCounterTop + 0.05f, kCounterZ}, {0.12f, 0.1f, 0.12f});
    bellObj->AddComponent<ServiceBell>();
    Frame();

    PressAt(b->transform().position());
    EXPECT_EQ(SentCount("RelaxBurnSwitch"), 1);
    PressAt(bellObj->transform().position());
    EXPECT_EQ(SentCount("ServiceBellSound"), 1);

    // Dropped from half a unit above the bell's centre, so that a physics contact rings it without
    // the player.
    Item("Bun", 1, bellObj->transform().position() + Vector3(0, 0.5f, 0));
    Seconds(1.0f);
    // One ring came from the press. The bun may bounce and ring more than once, so only a lower
    // bound is checked.
    EXPECT_GE(SentCount("ServiceBellSound"), 2);
}

TEST_F(FixtureTest, CoinsAlwaysShowANoteAndAreTakenWithAPress) {
    SceneObject* o = Box("Coins", {0, kCounterTop + 0.02f, kCounterZ}, {0.3f, 0.04f, 0.2f});
    // Switched off before Coins is added, so the lists below are filled before the object is first
    // activated.
    o->SetActive(false);
    auto* coins = o->AddComponent<Coins>();
    for (int i = 0; i < 4; ++i) {
        coins->coinObjects.push_back(World::Get().CreateObject("Coin" + std::to_string(i), &o->transform()));
        coins->paperBill.push_back(World::Get().CreateObject("Note" + std::to_string(i), &o->transform()));
    }
    std::vector<int> coinShown(4, 0);
    const int runs = 60;
    // Each activation draws a new selection, and each deactivation must clear it. The counts over
    // 60 runs show how often each coin turned up.
    for (int run = 0; run < runs; ++run) {
        o->SetActive(true);
        int notes = 0;
        for (int i = 0; i < 4; ++i) {
            notes += coins->paperBill[size_t(i)]->activeSelf();
            coinShown[size_t(i)] += coins->coinObjects[size_t(i)]->activeSelf();
        }
        EXPECT_GE(notes, 1);
        o->SetActive(false);
        for (int i = 0; i < 4; ++i) {
            // activeSelf is the child's own flag and does not follow the parent, so it is false
            // only if the coins and notes were switched off one by one.
            EXPECT_FALSE(coins->coinObjects[size_t(i)]->activeSelf());
            EXPECT_FALSE(coins->paperBill[size_t(i)]->activeSelf());
        }
    }
    for (int shown : coinShown) {
        // With 60 runs the bounds are 12 and 48: a coin has to appear in 13 to 47 of them, which
        // rules out one that is shown always or never.
        EXPECT_GT(shown, runs / 5);
        EXPECT_LT(shown, runs - runs / 5);
    }

    o->SetActive(true);
    Frame();
    PressAt(o->transform().position());
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(FixtureTest, APackageBoxHandsOutAFreshItemOrLeavesItAtTheSpawnPointWhenTheHandsAreFull) {
    gm->allObjects = {Template("Lettuce", 14), Template("Sausage pack", 20)};
    SceneObject* boxObj = Box("SausageBox", {0.5f, 1.4f, 0.75f}, {0.3f, 0.2f, 0.2f});
    auto* box = boxObj->AddComponent<PackageBox>();
    // An index into allObjects, not an item id: 1 picks the second template, whose grabObjectID is
    // 20.
    box->packageID = 1;
    SceneObject* spawn = World::Get().CreateObject("Spawn");
    spawn->transform().SetPosition({0.5f, 1.2f, 0.6f});
    spawn->transform().SetEulerAngles({0, 40, 0});
    box->spawnPos = &spawn->transform();
    box->followRot = true;
    Frame();

    PressAt(boxObj->transform().position());
    GrabObject* first = player->getGrabObj();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->grabObjectID, 20);
    // The player must hold a copy. Handing out the template itself would use up the list entry.
    EXPECT_NE(&first->gameObject(), gm->allObjects[1].get());

    // The hands still hold the first item, so this press has to put the second one at spawnPos and
    // leave the held one as it is.
    box->Press();
    Frame(2);
    EXPECT_EQ(player->getGrabObj(), first);
    ASSERT_EQ(loose->children().size(), 1u) << "the second item lies among the loose grab objects";
    SceneObject* second = loose->children().back().get();
    EXPECT_EQ(second->GetComponent<GrabObject>()->grabObjectID, 20);
    // followRot passes the spawn point's turn of 40 degrees on to the item.
    EXPECT_NEAR(second->transform().eulerAngles().y, 40, 0.5f);
    // Two frames of falling are allowed for, so the item only has to be near the spawn point.
    EXPECT_LT(Vector3::Distance(second->transform().position(), spawn->transform().position()), 0.3f);

    // Index 5 lies beyond the two templates. The press then has to do nothing, and the count of
    // loose items stays at one.
    box->packageID = 5;
    box->Press();
    Frame(2);
    EXPECT_EQ(loose->children().size(), 1u);
}

TEST_F(FixtureTest, BinsThrowAwayWhatFallsIntoThemButNotWhatThePlayerHolds) {
    SceneObject* can = Box("Garbage", {-0.6f, 0.3f, 0.5f}, {0.5f, 0.6f, 0.5f}, true);
    can->AddComponent<GarbageCan>();
    SceneObject* trash = Box("Trash", {0.6f, 0.3f, 0.5f}, {0.5f, 0.6f, 0.5f}, true);
    trash->AddComponent<TrashCan>();
    Frame();

    // The can reaches up to 0.6 and the egg starts with its underside at 0.86, so it has to fall
    // in. A Ref tests false once its object is gone, where a raw pointer would dangle.
    Ref<GrabObject> dropped = Item("Egg", 23, can->transform().position() + Vector3(0, 0.6f, 0));
    GrabObject* plate = Item("Plate", 12, trash->transform().position() + Vector3(0, 0.6f, 0), {0.3f, 0.03f, 0.3f});
    // A child of the plate, not an item lying on it, so it shares the plate's fate.
    Ref<SceneObject> onPlate = World::Get().CreateObject("Sausage", &plate->transform());
    Ref<GrabObject> platePtr = plate;
    Seconds(1.0f);
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(platePtr);
    EXPECT_FALSE(onPlate) << "a dish goes with everything on it";

    Ref<GrabObject> held = Item("Bun", 1, {0, 1.5f, -0.5f});
    Frame();
    held->InstantEquip();
    Frame();
    ASSERT_EQ(player->getGrabObj(), held.get());
    // Put right at the centre of the can, where a loose item would be thrown away. Being held is
    // all that spares it.
    held->transform().SetPosition(can->transform().position());
    Seconds(0.3f);
    EXPECT_TRUE(held);
}

TEST_F(FixtureTest, TheSpongeWipesEveryMark) {
    auto* markers = World::Get().CreateObject("Marks")->AddComponent<MarkerController>();
    for (int i = 0; i < 3; ++i) World::Get().CreateObject("Mark" + std::to_string(i), &markers->transform());
    SceneObject* sponge = Box("Sponge", {-0.4f, kCounterTop + 0.03f, kCounterZ - 0.2f}, {0.1f, 0.05f, 0.08f});
    sponge->AddComponent<Sponge>();
    Frame();
    PressAt(sponge->transform().position());
    Frame();
    EXPECT_TRUE(markers->gameObject().children().empty());
    // One sound for the whole wipe, not one for each of the three marks.
    EXPECT_EQ(SentCount("ClearSound"), 1);
}

}  // namespace
