/*
 * Switches scene objects and behaviours on and off and compares the hook lines that Recorders
 * write to a shared journal. Activation works on a chain P, C, G that has already lived one frame;
 * Awakening starts without objects and looks at when Awake, OnEnable and Start first run. The
 * journal keeps growing until it is cleared, so a test that compares it whole depends on what ran
 * since the last clear.
 */
#include "tests/engine/scene/SceneFixture.h"

namespace {

class Activation : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        parent = Make("P");
        child = Make("C", parent);
        grandchild = Make("G", child);
        rp = parent->AddComponent<Recorder>();
        rc = child->AddComponent<Recorder>();
        rg = grandchild->AddComponent<Recorder>();
        // One frame gets Start and a first Update behind the three Recorders, so updates stands at
        // 1 each when a test begins. Clearing afterwards drops the Awake, OnEnable and Start
        // lines, so later counts of those show only repeats.
        Frames(1);
        Journal().clear();
    }
    SceneObject *parent = nullptr, *child = nullptr, *grandchild = nullptr;
    Recorder *rp = nullptr, *rc = nullptr, *rg = nullptr;
};

TEST_F(Activation, DeactivatingAParentDisablesEveryDescendant) {
    parent->SetActive(false);
    EXPECT_EQ(Journal(), (Lines{"P.OnDisable", "C.OnDisable", "G.OnDisable"}));
    EXPECT_FALSE(parent->activeSelf());
    // The child's own switch stays on; only the state derived from its ancestors changes, which is
    // what lets SetActive(true) on the parent bring it back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_FALSE(rg->isActiveAndEnabled());
    EXPECT_TRUE(rg->enabled());

    Frames(3);
    EXPECT_EQ(rp->updates + rc->updates + rg->updates, 3);  // only the first frame's
}

TEST_F(Activation, ReactivatingEnablesAgainWithoutAwakeOrStart) {
    parent->SetActive(false);
    Frames(2);
    Journal().clear();
    parent->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"P.OnEnable", "C.OnEnable", "G.OnEnable"}));
    Frames(2);
    EXPECT_EQ(CountOf("C.Awake"), 0);
    EXPECT_EQ(CountOf("C.Start"), 0);
    // One update from SetUp, none in the two inactive frames, two after coming back.
    EXPECT_EQ(rc->updates, 3);
}

TEST_F(Activation, AnInactiveChildStaysInactiveWhenItsParentComesBack) {
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(parent->activeInHierarchy());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_EQ(CountOf("C.OnEnable"), 0);
    EXPECT_EQ(CountOf("G.OnEnable"), 0);
}

TEST_F(Activation, SetActiveToTheSameValueCallsNothing) {
    parent->SetActive(true);
    child->SetActive(false);
    Journal().clear();
    child->SetActive(false);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Activation, MovingUnderAnInactiveParentDisablesAndMovingBackEnables) {
    SceneObject* shelf = Make("Shelf");
    shelf->SetActive(false);
    grandchild->transform().SetParent(&shelf->transform());
    EXPECT_EQ(Journal(), (Lines{"G.OnDisable"}));
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // G becomes a root instead of returning under C; leaving the inactive Shelf is enough to
    // enable it, since its own switch stayed on.
    grandchild->transform().SetParent(nullptr);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    EXPECT_EQ(Journal(), (Lines{"G.OnDisable", "G.OnEnable"}));
}

TEST_F(Activation, DeactivationStopsTheTasksOfEveryDescendant) {
    int ticks = 0;
    auto tick = [](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    rg->StartTask(tick(&ticks));
    Frames(2);
    // StartTask runs the body up to its first co_await, which makes 1, and two frames resume it
    // twice.
    EXPECT_EQ(ticks, 3);
    parent->SetActive(false);
    EXPECT_EQ(TaskScheduler::Get().CountFor(rg), 0u);
    parent->SetActive(true);
    Frames(3);
    // The tasks were dropped, not paused: reactivation enables G again but ticks stays at 3.
    EXPECT_EQ(ticks, 3);
}

TEST_F(Activation, DisablingABehaviourKeepsItsTasksRunning) {
    int ticks = 0;
    auto tick = [](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    rc->StartTask(tick(&ticks));
    rc->SetEnabled(false);
    EXPECT_EQ(Journal(), (Lines{"C.OnDisable"}));
    Frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(rc->updates, 1);
}

class Awakening : public SceneTest {};

TEST_F(Awakening, ABehaviourDisabledBeforeItsFirstFrameStartsOnlyOnceEnabled) {
    SceneObject* o = Make("D");
    auto r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(CountOf("D.Start"), 0);
    EXPECT_EQ(r->updates, 0);
    EXPECT_FALSE(r->started());

    r->SetEnabled(true);
    // The first OnEnable came from AddComponent, before the switch was turned off; this is the
    // second.
    EXPECT_EQ(CountOf("D.OnEnable"), 2);
    Frames(1);
    EXPECT_EQ(CountOf("D.Start"), 1);
    EXPECT_LT(IndexOf("D.Start"), IndexOf("D.Update"));
    r->SetEnabled(false);
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(CountOf("D.Start"), 1);
    EXPECT_EQ(CountOf("D.Awake"), 1);
}

TEST_F(Awakening, ComponentsOfAnInactiveObjectAwakeOnlyWhenItIsActivated) {
    SceneObject* o = Make("Off");
    o->SetActive(false);
    auto r = o->AddComponent<Recorder>();
    Frames(2);
    EXPECT_FALSE(r->awoken());
    EXPECT_TRUE(Journal().empty());

    o->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"Off.Awake", "Off.OnEnable"}));
    Frames(1);
    EXPECT_EQ(CountOf("Off.Start"), 1);
}

TEST_F(Awakening, AwakeOfADisabledBehaviourRunsButNotOnEnable) {
    SceneObject* o = Make("Off");
    o->SetActive(false);
    auto r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"Off.Awake"}));
    Frames(2);
    EXPECT_EQ(r->updates, 0);
}

// Switches its own object off from Awake, as a designer's "hidden until needed" object does.
class HideOnAwake : public Behaviour {
public:
    // Runs inside AddComponent on an active object, so the object is already off when the next
    // component is added.
    void Awake() override { gameObject().SetActive(false); }
};

TEST_F(Awakening, AwakeMaySwitchItsOwnObjectOff) {
    SceneObject* o = Make("Hidden");
    o->AddComponent<HideOnAwake>();
    auto r = o->AddComponent<Recorder>();
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_FALSE(r->awoken());
    Frames(2);
    EXPECT_EQ(r->updates, 0);
    // HideOnAwake has had its Awake and does not get it again, or the object would go straight
    // back off and r would see no update.
    o->SetActive(true);
    EXPECT_TRUE(r->awoken());
    Frames(1);
    EXPECT_EQ(r->updates, 1);
}

}  // namespace
