/*
 * Runs a coffee machine and its separate capsule slot through whole brews, from loading to a cup
 * with its lid on. With the power on, the brew starts as soon as both a cup and a capsule are in
 * place, whichever came first; the cup fills, the pour ends, and only then does a lid turn it into
 * a finished coffee. The fixture wires machine, slot and cup parts by hand, and the tests step
 * frames and compare the game's clock with the moment the brew began.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/kitchen/CoffeeStation.h"
#include "game/kitchen/Cup.h"
#include "game/story/ReactionController.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

// A coffee machine on the counter straight ahead and its capsule slot on the counter to the
// right; cups, lids and capsules wait on the shelf.
class CoffeeTest : public KitchenScene {
protected:
    CoffeeStation* machine = nullptr;
    CoffeeCapsule* slot = nullptr;
    ReactionController* reactions = nullptr;
    // Reaction ids in the order they were sent. Counting "CoffeeSoundPlay" in it tells how many
    // brews have started.
    std::vector<std::string> sent;

    void SetUp() override {
        KitchenScene::SetUp();
        reactions = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
        // The listener keeps a pointer to this fixture, so it must not be called after the test
        // object is gone. It is added before the machine exists and so misses none of its events.
        reactions->reactionEvent.AddListener([this](const std::string& id) { sent.push_back(id); });
        machine = Station<CoffeeStation>("Machine");
        SceneObject* m = &machine->gameObject();
        SceneObject* cupPos = World::Get().CreateObject("CupPos", &m->transform());
        cupPos->transform().SetLocalPosition({0, -0.18f, 0});
        machine->cupPos = &cupPos->transform();
        machine->greenLight = World::Get().CreateObject("Light", &m->transform());
        // The light, the capsule model and the pour all start inactive, because the tests read
        // their active state to tell which stage the brew has reached.
        machine->greenLight->SetActive(false);
        machine->fakeCapsuleObj = World::Get().CreateObject("FakeCapsule", &m->transform());
        machine->fakeCapsuleObj->SetActive(false);
        SceneObject* start = World::Get().CreateObject("CapsuleStart", &m->transform());
        SceneObject* end = World::Get().CreateObject("CapsuleEnd", &m->transform());
        // Start and end share a height and differ by 0.1 in z, which gives the capsule a straight
        // path whose progress can be measured as a distance.
        start->transform().SetLocalPosition({0, 0.3f, 0});
        end->transform().SetLocalPosition({0, 0.3f, -0.1f});
        machine->capsuleStartPos = &start->transform();
        machine->capsuleEndPos = &end->transform();
        SceneObject* pour = World::Get().CreateObject("Pour", &m->transform());
        machine->coffeePourObj = pour->AddComponent<Animator>();
        pour->SetActive(false);
        SceneObject* steam = World::Get().CreateObject("Steam", &m->transform());
        machine->steamParticle = steam->AddComponent<ParticleSystem>();
        machine->steamParticle->playOnAwake = false;
        // This x must match the 0.7 that the tests pass to DropOnto when they aim at the slot.
        slot = Station<CoffeeCapsule>("Slot", 0.7f);
        // Links the slot to the machine: a capsule dropped on the slot shows up as loaded on the
        // machine.
        slot->coffeeStation = machine;
        Frame();
    }

    // Id 4 is the open cup, which the lid later turns into 7. The spill particle is wired here
    // because the finished coffee uses it as its breakParticle.
    Cup* EmptyCup() {
        Cup* cup = Item<Cup>("Coffee Cup", 4, {0.07f, 0.1f, 0.07f});
        SceneObject* lid = World::Get().CreateObject("LidPos", &cup->gameObject().transform());
        lid->transform().SetLocalPosition({0, 0.05f, 0});
        cup->lidPosition = &lid->transform();
        cup->liquidMesh = Skin(cup->gameObject(), 1);
        SceneObject* spill = World::Get().CreateObject("Spill", &cup->gameObject().transform());
        cup->fakeCoffeeParticle = spill->AddComponent<ParticleSystem>();
        cup->fakeCoffeeParticle->playOnAwake = false;
        return cup;
    }
    GrabObject* Lid() { return Item("Cup Lid", 5, {0.08f, 0.014f, 0.08f}); }
    GrabObject* Capsule() { return Item("Coffee Capsule", 6, {0.04f, 0.025f, 0.04f}); }

    // Drops the item onto the machine (x 0) or the slot (x 0.7).
    void DropOnto(GrabObject* g, float x) {
        Take(g);
        LookLevel();
        // Turns the level view sideways by the angle to x at the counter's depth, converted to
        // degrees. The machine is straight ahead and needs no turn.
        if (x != 0) Turn(std::atan2(x, kCounterZ) * Mathf::Rad2Deg, 0);
        DropHere();
        // Gives the item time to fall and be accepted. A brew set off by the drop is already under
        // way on return, so tests of exact times use CupOnLoadedMachine.
        Seconds(0.6f);
        LookLevel();
    }
    // Drops `cup` onto the machine, which holds a capsule, and returns the time its brew began (-1: none).
    double CupOnLoadedMachine(Cup* cup) {
        Take(cup);
        LookLevel();
        Seconds(0.5f);
        Click(kRight);
        // Looks after each of up to 120 frames, 2 s at 60 frames a second, so the returned time is
        // that of the first frame seen brewing.
        for (int f = 0; f < 120; ++f) {
            Frame();
            if (machine->isBrewing()) return Time::time();
        }
        return -1;
    }
    // Seconds from now until the cup is ready for its lid, or -1.
    double UntilPoured(float limit) {
        // The state is tested before a frame is run, so a cup that is already poured gives 0.
        // Callers demand more than 0, which rejects that case as well as the -1 of a timeout.
        const double from = Time::time();
        for (int f = 0; f < int(limit * 60); ++f) {
            if (machine->isPoured()) return Time::time() - from;
            Frame();
        }
        return -1;
    }
};

TEST_F(CoffeeTest, CupAndCapsuleInEitherOrderBrewOneCoffeeThatALidFinishes) {
    struct Case {
        bool cupFirst;
    } cases[] = {{true}, {false}};
    // Both orders run on the same machine, so the second round also shows that the first left it
    // ready for use.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cupFirst ? "cup first" : "capsule first");
        // Emptied so that the sound is counted for this round alone.
        sent.clear();
        Cup* cup = EmptyCup();
        // Held through a Ref because the slot destroys the capsule it accepts.
        Ref<GrabObject> capsule(Capsule());
        if (c.cupFirst) {
            DropOnto(cup, 0);
            EXPECT_EQ(machine->currentCraftingObj.get(), cup);
            EXPECT_FALSE(machine->isBrewing());
            DropOnto(capsule.get(), 0.7f);
        } else {
            DropOnto(capsule.get(), 0.7f);
            EXPECT_TRUE(machine->alreadyHasCoffeeCapsule());
            EXPECT_TRUE(machine->fakeCapsuleObj->activeSelf());
            DropOnto(cup, 0);
        }
        EXPECT_FALSE(capsule) << "the capsule went into the slot";
        ASSERT_TRUE(machine->isBrewing());
        EXPECT_FALSE(cup->canInteract) << "the cup can be taken while brewing";
        // Full 9.6 s after the brew starts, ready for the lid a second later; the drops above
        // took part of that already.
        Seconds(5);
        EXPECT_TRUE(machine->greenLight->activeSelf());
        // The limits are wide because the brew's exact age is not known here, only that the cup is
        // partly full.
        EXPECT_GT(cup->coffeeValue(), 10);
        EXPECT_LT(cup->coffeeValue(), 90);
        // At most 5.6 s of the 10.6 s are left at this point, so a limit of 10 is ample.
        ASSERT_GT(UntilPoured(10), 0);
        EXPECT_FLOAT_EQ(cup->coffeeValue(), 100);
        EXPECT_FALSE(machine->greenLight->activeSelf());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "CoffeeSoundPlay"), 1);

        GrabObject* lid = Lid();
        DropOnto(lid, 0);
        EXPECT_EQ(cup->grabObjectID, 7);
        EXPECT_EQ(cup->interactableName, "Coffee");
        EXPECT_TRUE(cup->canInteract);
        EXPECT_TRUE(cup->breakable);
        EXPECT_EQ(cup->breakParticle.get(), cup->fakeCoffeeParticle.get());
        EXPECT_EQ(lid->transform().parent(), cup->lidPosition.get());
        // Lifting the cup frees the machine and also clears the used capsule; the next round could
        // not load a new one otherwise.
        Take(cup);
        EXPECT_EQ(machine->currentCraftingObj.get(), nullptr);
        EXPECT_FALSE(machine->alreadyHasCoffeeCapsule()) << "the used capsule is still loaded";
        Discard();
    }
}

TEST_F(CoffeeTest, BrewingTakesItsFixedTime) {
    DropOnto(Capsule(), 0.7f);
    Cup* cup = EmptyCup();
    const double start = CupOnLoadedMachine(cup);
    ASSERT_GT(start, 0) << "no brew";
    double full = -1;
    // Runs for 12 s at most, a little more than the 10.6 s expected, so a stuck brew fails the
    // checks instead of looping forever.
    for (int f = 0; f < 60 * 12 && !machine->isPoured(); ++f) {
        Frame();
        // The test for a negative value keeps the first full frame; later frames are full as well
        // and would overwrite it.
        if (full < 0 && cup->coffeeValue() >= 100) full = Time::time();
    }
    EXPECT_NEAR(full - start, 9.6, 0.1);
    EXPECT_NEAR(Time::time() - start, 10.6, 0.1);
}

// The brew's stages by the seconds since it began: the capsule shown and sliding in, the green
// light and the pour filling the cup, the pour's end, and the cup waiting for its lid.
TEST_F(CoffeeTest, TheBrewPassesItsStagesOnTime) {
    DropOnto(Capsule(), 0.7f);
    Cup* cup = EmptyCup();
    const double start = CupOnLoadedMachine(cup);
    ASSERT_GT(start, 0) << "no brew";
    const Vector3 from = machine->capsuleStartPos->position(), to = machine->capsuleEndPos->position();
    struct Case {
        double at;
        bool capsuleShown, sliding, light, pouring;
        // The level rises by 12.5 a second from 1.6 s on: 0.4 s gives 5 at 2.0 s, 4 s give 50 at
        // 5.6 s, and 100 is reached at 9.6 s. The tolerance of 2.5 equals 0.2 s of filling.
        float level;
        bool poured;
    } cases[] = {{0.2, true, false, false, false, 0, false},   {0.8, true, true, false, false, 0, false},
                 {2.0, false, false, true, true, 5, false},    {5.6, false, false, true, true, 50, false},
                 {10.0, false, false, true, true, 100, false}, {10.8, false, false, false, false, 100, true}};
    // The rows must stay in order of time, since the loop can only step forward to the next
    // moment.
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.at) + " s");
        while (Time::time() - start < c.at) Frame();
        EXPECT_EQ(machine->fakeCapsuleObj->activeSelf(), c.capsuleShown);
        if (c.sliding) {
            // Being away from both ends proves that the capsule moves along the path and does not
            // jump from one end to the other.
            const float d = Vector3::Distance(machine->fakeCapsuleObj->transform().position(), from);
            EXPECT_GT(d, 0.01f);
            EXPECT_LT(d, Vector3::Distance(from, to) - 0.01f);
        }
        EXPECT_EQ(machine->greenLight->activeSelf(), c.light);
        EXPECT_EQ(machine->coffeePourObj->gameObject().activeSelf(), c.pouring);
        EXPECT_NEAR(cup->coffeeValue(), c.level, 2.5f);
        EXPECT_EQ(machine->isPoured(), c.poured);
    }
}

TEST_F(CoffeeTest, EarlyLidsSecondCapsulesAndSecondCupsStayWhereTheyLie) {
    Cup* cup = EmptyCup();
    DropOnto(cup, 0);
    DropOnto(Capsule(), 0.7f);
    Cup* second = EmptyCup();
    DropOnto(second, 0);
    EXPECT_EQ(machine->currentCraftingObj.get(), cup);
    EXPECT_TRUE(second->canInteract) << "a second cup was taken";
    // Removed so that the rejected cup does not lie in the way of the lid dropped later.
    TakeAway(second);
    Ref<GrabObject> capsule(Capsule());
    DropOnto(capsule.get(), 0.7f);
    EXPECT_TRUE(capsule) << "a second capsule was taken";
    // This has to happen while the brew is still running. Long waits added above would let the
    // pour end, and the lid would then be accepted.
    Ref<GrabObject> lid(Lid());
    DropOnto(lid.get(), 0);
    EXPECT_NE(lid->transform().parent(), cup->lidPosition.get()) << "a lid went on before the pour ended";
    EXPECT_EQ(cup->grabObjectID, 4);
}

TEST_F(CoffeeTest, WithoutPowerCupAndCapsuleWaitForItsReturn) {
    machine->SetPower(false);
    Cup* cup = EmptyCup();
    DropOnto(cup, 0);
    DropOnto(Capsule(), 0.7f);
    // Longer than a whole brew, so one that had started without power would have filled the cup by
    // now.
    Seconds(12);
    EXPECT_FALSE(machine->isBrewing());
    EXPECT_FLOAT_EQ(cup->coffeeValue(), 0);
    machine->SetPower(true);
    // Checked without a frame in between: SetPower itself starts the waiting brew.
    EXPECT_TRUE(machine->isBrewing());
    // A cut during the brew leaves it running, and power coming back starts no second one.
    Seconds(2);
    machine->SetPower(false);
    machine->SetPower(true);
    EXPECT_TRUE(Logged("CoffeeStation: power back while a brew is still running; no second brew"));
    EXPECT_GT(UntilPoured(10), 0);
    // Counts over the whole test, so the one sound belongs to the brew that began when power first
    // returned.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "CoffeeSoundPlay"), 1);
}

TEST_F(CoffeeTest, PressingTheMachineOnlyLogs) {
    machine->isClickable = true;
    machine->gameObject().SetLayer(Interactable::kInteractableLayer);
    // The machine's body, which the player points at.
    machine->gameObject().AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    LookAt(machine->transform().position());
    Click(kLeft);
    EXPECT_TRUE(Logged("Make coffee"));
    // No cup or capsule is loaded, and the press alone starts nothing.
    EXPECT_FALSE(machine->isBrewing());
}

}  // namespace
