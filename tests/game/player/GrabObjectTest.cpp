/*
 * Checks GrabObject away from the player's hands: its angle interpolation and list of additions,
 * and then what the world does to it when it falls, is placed on a station, hits the floor, is cut
 * or goes off. The first two need no player; the others run on PlayerScene and advance simulated
 * time. Where something takes time, a test looks once while it is under way and again after it has
 * ended, so the lengths of the waits are part of what is checked. Breaking and rotting also depend
 * on switches in a GameManager, which the tests add to the world themselves.
 */
#include "PlayerScene.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "tests/support/GameScope.h"

namespace {

// The result is start plus the shortest signed difference times the clamped t, and it is not
// wrapped back into 0 to 360. From 350 to 10 the difference is +20, so half way gives 360 and not
// 0; from 0 to 181 it is -179.
TEST(AngleLerp, TakesTheShorterWayPerAxisAndClampsT) {
    struct Case {
        Vector3 start, finish;
        float t;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {90, 0, 0}, 0.5f, {45, 0, 0}},
        {{350, 0, 0}, {10, 0, 0}, 0.5f, {360, 0, 0}},        // across 0, forwards
        {{10, 0, 0}, {350, 0, 0}, 0.5f, {0, 0, 0}},          // across 0, backwards
        {{0, 0, 0}, {270, 0, 0}, 1.0f, {-90, 0, 0}},         // 270 is -90 the short way
        {{0, 0, 0}, {180, 0, 0}, 1.0f, {180, 0, 0}},         // exactly half a turn stays positive
        {{0, 0, 0}, {181, 0, 0}, 1.0f, {-179, 0, 0}},
        {{0, 720, 0}, {0, 30, 0}, 1.0f, {0, 750, 0}},        // whole turns in the difference drop out
        {{0, 0, 20}, {0, 0, -20}, 0.25f, {0, 0, 10}},
        {{0, 0, 0}, {90, 90, 90}, 2.0f, {90, 90, 90}},       // t above 1
        {{0, 0, 0}, {90, 90, 90}, -1.0f, {0, 0, 0}},         // t below 0
    };
    for (const Case& c : cases) {
        Vector3 r = GrabObject::AngleLerp(c.start, c.finish, c.t);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << "from " << c.start.x << " to " << c.finish.x << " by " << c.t;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << "from " << c.start.y << " to " << c.finish.y << " by " << c.t;
        EXPECT_NEAR(r.z, c.expected.z, 1e-3f) << "from " << c.start.z << " to " << c.finish.z << " by " << c.t;
    }
}

// The second argument decides about duplicates: with true a value already in the list is not added
// again, with false it is appended regardless. The single 5 left by the first two calls is
// therefore followed by 5, 7 and 5, in the order of the calls.
TEST(Additions, AreAMultisetUnlessTheCallerAsksForOneOfEach) {
    GameScope scope;
    auto* g = World::Get().CreateObject("Bun")->AddComponent<GrabObject>();
    g->AddAddition(5, true);
    g->AddAddition(5, true);
    EXPECT_EQ(g->additions, std::vector<int>{5});
    g->AddAddition(5, false);
    g->AddAddition(7, false);
    g->AddAddition(5, false);
    EXPECT_EQ(g->additions, (std::vector<int>{5, 5, 7, 5}));
    EXPECT_EQ(g->GetNumberOfAddition(5), 3);
    EXPECT_EQ(g->NumberOfAddition(7), 1);
    EXPECT_EQ(g->GetNumberOfAddition(9), 0);
    EXPECT_TRUE(g->HasAddition(7));
    EXPECT_FALSE(g->HasAddition(9));
}

using Falling = PlayerScene;

// Past the floor's edge there is nothing: whatever rolls off falls out of the world.
TEST_F(Falling, AnObjectThatFallsOutOfTheWorldComesBackToWhereItLastLay) {
    struct Case {
        const char* what;
        bool restsFirst;
        // An object that has rested goes back to that spot. One that never touched anything has no
        // such spot and goes back to where it was created, here a point in mid-air.
        Vector3 expectedHome;
    } cases[] = {
        {"rested on the floor, then pushed off its edge", true, {5, 0.1f, 0}},
        {"dropped straight into the void", false, {30, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrabObject* g = Grabbable<GrabObject>(c.what, c.restsFirst ? Vector3{5, 0.3f, 0} : Vector3{30, 2, 0});
        if (c.restsFirst) {
            // The wait lets the object settle at x = 5, which makes that its home. Its speed is
            // cleared before the jump to x = 30, so it falls straight down from there and the jump
            // itself must not become the new home.
            Seconds(1.5f);
            g->getMyRb()->SetVelocity({0, 0, 0});
            g->transform().SetPosition({30, 0.3f, 0});
        }
        bool wentBelow = false;
        // The return is recognised by its log line, which carries the object's name and so cannot
        // be confused between the two cases. The limit of 400 frames ends the loop if the object
        // never comes back.
        for (int i = 0; i < 400 && !wentBelow; ++i) {
            Frame();
            wentBelow = Logged("Returned " + std::string(c.what) + " that fell below the floor");
        }
        ASSERT_TRUE(wentBelow);
        Frame();
        Vector3 p = g->transform().position();
        EXPECT_NEAR(p.x, c.expectedHome.x, 0.05f);
        // The height gets a wider tolerance than x because the object may already be falling
        // again: the home in the second case is in the air.
        EXPECT_NEAR(p.y, c.expectedHome.y, 0.3f);
        EXPECT_GT(p.y, -1.0f);
        Destroy(&g->gameObject());
        Frame();
    }
}

using Placing = PlayerScene;

// SetOnPlace changes parent, layer, collider and body at once, before any frame runs, so physics
// and the pointing ray no longer act on the object while it slides. Only position and rotation
// take time.
TEST_F(Placing, AStationPlaceTakesTheObjectOverAndItSlidesAndTurnsIntoPlace) {
    GrabObject* patty = Grabbable("Patty", {2, 0.1f, 2});
    patty->localPosOffset = {0, 0.05f, 0};
    patty->localRotOffset = {0, 90, 0};
    patty->transform().SetLocalScale({0.01f, 0.2f, 0.2f});
    Transform& place = World::Get().CreateObject("Place")->transform();
    place.SetPosition({2.5f, 0.5f, 2});
    Frame(2);

    patty->SetOnPlace(&place, nullptr, false);
    Rigidbody* rb = patty->getMyRb();
    EXPECT_EQ(patty->transform().parent(), &place);
    EXPECT_FALSE(patty->canInteract);
    EXPECT_FALSE(patty->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(patty->gameObject().layer(), Interactable::kDefaultLayer);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(rb->useGravity);
    // A local scale below 0.05 in x is taken as unset and restored to one.
    EXPECT_EQ(patty->transform().localScale(), Vector3::one);

    // The patty lies about 0.67 units from its target: 0.5 in x and, with the offset of 0.05, 0.45
    // in height. After three frames it must still be on its way. The position is checked before
    // the rotation, which is given another 0.2 seconds.
    Frame(3);
    Vector3 mid = patty->transform().localPosition();
    EXPECT_GT(Vector3::Distance(mid, patty->localPosOffset), 0.05f);
    Seconds(0.2f);
    EXPECT_LT(Vector3::Distance(patty->transform().localPosition(), patty->localPosOffset), 1e-5f);
    Seconds(0.2f);
    EXPECT_NEAR(patty->transform().localEulerAngles().y, 90, 1e-3f);
}

TEST_F(Placing, TheSlideHandsOverToTheStandInObjectWhenItEnds) {
    GrabObject* lettuce = Grabbable("Lettuce", {2, 0.1f, 2});
    SceneObject* standIn = World::Get().CreateObject("Lettuce on bun");
    standIn->SetActive(false);
    Transform& place = World::Get().CreateObject("Place")->transform();
    Frame(2);
    lettuce->SetHelpLettuceObj(standIn);
    lettuce->SetOnPlace(&place, nullptr, false);
    Frame(3);
    EXPECT_TRUE(lettuce->gameObject().activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(lettuce->gameObject().activeSelf());
    EXPECT_TRUE(standIn->activeSelf());
}

TEST_F(Placing, StackingReparentsTheObjectOntoTheOtherOne) {
    GrabObject* bun = Grabbable("Bun", {2, 0.1f, 2});
    GrabObject* cheese = Grabbable("Cheese", {2, 0.1f, 3});
    Transform& place = World::Get().CreateObject("Place")->transform();
    Frame(2);
    // With another object and true passed in, the bun becomes the parent and not the place given
    // as first argument.
    cheese->SetOnPlace(&place, bun, true);
    EXPECT_EQ(cheese->transform().parent(), &bun->transform());
}

// Dropped from 0.46 units onto the floor, a box hits at about 3 units per second.
class Impacts : public PlayerScene {
protected:
    // A resting box has its centre at 0.1, so the 0.46 is pure fall height: sqrt(2 × 9.81 × 0.46)
    // is about 3.0 units per second.
    GrabObject* DropBreakable(const char* name) {
        GrabObject* g = Grabbable(name, {3, 0.1f + 0.46f, 3});
        g->breakable = true;
        return g;
    }
};

TEST_F(Impacts, AHardImpactBreaksABreakableObjectOnlyWhileBreakingIsOn) {
    struct Case {
        const char* name;
        bool gameManager;
        bool canBreakStuff;
        bool breaks;
    };
    // A world without a GameManager counts as one where breaking is allowed; only a manager with
    // canBreakStuff off prevents it.
    for (Case c : {Case{"no game manager", false, true, true}, Case{"breaking on", true, true, true},
                   Case{"breaking off", true, false, false}}) {
        SCOPED_TRACE(c.name);
        GameManager* gm = nullptr;
        if (c.gameManager) {
            gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
            gm->canBreakStuff = c.canBreakStuff;
        }
        // Held through a Ref because the plate may be destroyed during the wait: the Ref then
        // tests as empty, where a raw pointer would dangle.
        Ref<GrabObject> plate = DropBreakable("Plate");
        Seconds(1);
        EXPECT_EQ(!plate, c.breaks);
        if (plate) Destroy(&plate->gameObject());
        if (gm) Destroy(&gm->gameObject());
        Frame();
    }
}

TEST_F(Impacts, ASoftImpactOrANonBreakableObjectSurvives) {
    // A fall of 0.1 units ends at about 1.4 units per second, against 3.0 for 0.46. The default
    // breakVelocity has to lie between the two for this test and the one above to hold.
    Ref<GrabObject> soft = Grabbable("Soft", {3, 0.1f + 0.1f, 3});
    soft->breakable = true;
    Ref<GrabObject> sturdy = Grabbable("Sturdy", {4, 0.1f + 0.46f, 3});
    Seconds(1);
    EXPECT_TRUE(soft);
    EXPECT_TRUE(sturdy);
}

TEST_F(Impacts, BreakingPlaysAndDetachesTheEffectAndEndsTheObject) {
    GrabObject* plate = DropBreakable("Plate");
    SceneObject* fx = World::Get().CreateObject("Shards", &plate->transform());
    auto* particle = fx->AddComponent<ParticleSystem>();
    // With this off, the effect can only be playing later because the breaking started it.
    particle->playOnAwake = false;
    plate->breakParticle = particle;
    Ref<ParticleSystem> effect = particle;
    Seconds(1);
    ASSERT_TRUE(effect);
    // As a child of the plate the effect would be destroyed along with it, so it has to be
    // detached first. It then lives on by itself for a while and is gone about three seconds after
    // the drop.
    EXPECT_EQ(effect->transform().parent(), nullptr);
    EXPECT_EQ(effect->gameObject().layer(), Interactable::kDefaultLayer);
    EXPECT_TRUE(effect->isPlaying());
    Seconds(2.1f);
    EXPECT_FALSE(effect);
}

// A second Cut on the same object has no effect, so CutVirtual runs once. Whether the object then
// ends depends on breakParticle: the rat has none and survives, the package has one and is
// destroyed. The frame after each cut gives a pending destruction time to happen.
TEST_F(Impacts, CuttingRunsOnceAndBreaksOnlyAnObjectWithAnEffect) {
    struct CutCounter : GrabObject {
        int cuts = 0;
        void CutVirtual() override { ++cuts; }
    };
    auto* rat = Grabbable<CutCounter>("Rat", {3, 0.1f, 3});
    Frame(2);
    rat->Cut();
    rat->Cut();
    EXPECT_EQ(rat->cuts, 1);
    Frame();
    Ref<CutCounter> alive = rat;
    EXPECT_TRUE(alive);

    auto* package = Grabbable<CutCounter>("Package", {4, 0.1f, 3});
    package->breakParticle = World::Get().CreateObject("Bits", &package->transform())->AddComponent<ParticleSystem>();
    Ref<CutCounter> cut = package;
    Frame(2);
    package->Cut();
    Frame();
    EXPECT_FALSE(cut);
}

class Rotting : public PlayerScene {
protected:
    GameManager* gm = nullptr;
    GrabObject* food = nullptr;
    ParticleSystem* stink = nullptr;
    void SetUp() override {
        PlayerScene::SetUp();
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        food = Grabbable("Patty", {3, 0.1f, 3});
        SceneObject* fx = World::Get().CreateObject("Stink", &food->transform());
        stink = fx->AddComponent<ParticleSystem>();
        // The effect has to start inactive, because StartStinky schedules nothing while it is
        // already showing.
        fx->SetActive(false);
        food->stinkyParticle = stink;
        Frame();
    }
};

TEST_F(Rotting, FoodGoesOffAfterTwoMinutesInTheStoryAndOneInEndless) {
    struct Case {
        GameModes mode;
        float seconds;
    };
    for (Case c : {Case{GameModes::Story, 120}, Case{GameModes::Endless, 60}, Case{GameModes::Relaxing, 60}}) {
        SCOPED_TRACE(int(c.mode));
        gm->gameMode = c.mode;
        stink->gameObject().SetActive(false);
        // The three cases share one piece of food, so the effect, any pending call and the stinky
        // state of the previous case are cleared first. The mode is set before StartStinky.
        // Looking one second before and one second after the limit brackets it: 119 and 121
        // seconds in Story, 59 and 61 in the other modes.
        food->CancelInvoke();
        food->StopStinky();
        food->StartStinky();
        Seconds(c.seconds - 1);
        EXPECT_FALSE(stink->gameObject().activeSelf());
        Seconds(2);
        EXPECT_TRUE(food->isStinky());
        EXPECT_TRUE(stink->gameObject().activeSelf());
    }
}

TEST_F(Rotting, NothingRotsWhileRottingIsSwitchedOff) {
    gm->canRotStuff = false;
    food->StartStinky();
    // One second more than the longest delay, the 120 seconds of Story, so a scheduled call would
    // have fired in whichever mode is the default.
    Seconds(121);
    EXPECT_FALSE(food->isStinky());
    EXPECT_FALSE(stink->gameObject().activeSelf());
}

TEST_F(Rotting, AShowingEffectIsNotScheduledAgainAndStoppingCancelsThePendingCall) {
    stink->gameObject().SetActive(true);
    food->StartStinky();
    EXPECT_FALSE(food->IsInvoking("SetStinkyInvoke"));
    stink->gameObject().SetActive(false);
    food->StartStinky();
    EXPECT_TRUE(food->IsInvoking("SetStinkyInvoke"));
    food->StopStinky();
    EXPECT_FALSE(food->IsInvoking());
    Seconds(121);
    EXPECT_FALSE(food->isStinky());
}

}  // namespace
