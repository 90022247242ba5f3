/*
 * Checks when objects and components end and which hooks they still get. Destroy marks its target
 * but lets it live to the end of the frame, or with a delay waits for game time to pass, while
 * DestroyImmediate acts inside the call. The tests follow this through Ref handles, which turn
 * false once the target is gone, and through the order and count of journal lines.
 */
#include "tests/engine/scene/SceneFixture.h"

namespace {

class Destruction : public SceneTest {};

// Destroys `victim` from its Update once, and checks what the rest of the frame still sees.
class Destroyer : public Behaviour {
public:
    Ref<SceneObject> victim;
    float delay = 0;
    bool fired = false;
    bool victimAliveInLateUpdate = false;
    void Update() override {
        // victim turns false once the object is gone, and fired keeps a delayed request from being
        // repeated each frame.
        if (fired || !victim) return;
        fired = true;
        Destroy(victim.get(), delay);
    }
    void LateUpdate() override {
        // Samples only in frame 1, the frame of the Destroy call in the test below, so a later
        // frame cannot overwrite the answer.
        if (fired && Time::frameCount() == 1) victimAliveInLateUpdate = bool(victim);
    }
};

TEST_F(Destruction, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject* v = Make("V");
    auto r = v->AddComponent<Recorder>();
    auto d = Make("D")->AddComponent<Destroyer>();
    d->victim = v;
    Ref<Recorder> ref = r;

    Frames(1);
    EXPECT_TRUE(d->victimAliveInLateUpdate);
    EXPECT_EQ(CountOf("V.LateUpdate"), 1);
    EXPECT_FALSE(d->victim);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(World::Get().activeScene().Find("V"), nullptr);
    EXPECT_EQ(World::Get().FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(Destruction, DestroyMarksTheObjectAtOnce) {
    SceneObject* v = Make("V");
    Destroy(v);
    EXPECT_TRUE(v->destroyRequested());
    // A Ref taken after the request still counts the object as alive; the end of the frame empties
    // it.
    Ref<SceneObject> ref = v;
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(Destruction, ADelayedDestroyWaitsForThatMuchGameTime) {
    SceneObject* v = Make("V");
    v->AddComponent<Recorder>();
    Ref<SceneObject> ref = v;
    Destroy(v, 1.0f);
    EXPECT_FALSE(v->destroyRequested());
    // At 1/60 s a frame, 59 frames make 0.983 s, and the 60th reaches 1.0 s.
    Frames(59);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(CountOf("V.OnDestroy"), 1);
}

TEST_F(Destruction, ADelayedDestroyIsNotLateByAFrameForARoundingError) {
    SceneObject* v = Make("V");
    Ref<SceneObject> ref = v;
    Destroy(v, 0.5f);
    Frames(49, 0.01);  // 100 float frame times sum to a hair under each round second
    EXPECT_TRUE(ref);
    Frames(1, 0.01);
    EXPECT_FALSE(ref);
}

TEST_F(Destruction, ADelayedDestroyStandsStillWhileTimeIsPaused) {
    SceneObject* v = Make("V");
    Ref<SceneObject> ref = v;
    Destroy(v, 0.5f);
    Time::SetTimeScale(0);
    // Two seconds of real time add nothing to game time; the 30 frames afterwards supply the whole
    // 0.5 s.
    Frames(120);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_FALSE(ref);
}

TEST_F(Destruction, DestroyFromFixedUpdateStillEndsThisFrame) {
    class FixedKiller : public Behaviour {
    public:
        uint64_t frame = 0;
        void FixedUpdate() override {
            // FixedUpdate runs only in frames that contain a physics step. With a 0.02 s step,
            // frame 2 reaches 0.036 s and runs the first, and frame 11 reaches 0.2 s, exactly the
            // tenth.
            if (Time::frameCount() == frame) Destroy(&gameObject());
        }
    };
    // With 1/55 s frames the physics clock of frame 11 reads a hair later than the frame's own.
    for (uint64_t frame : {2u, 11u}) {
        SceneObject* v = Make("V");
        v->AddComponent<FixedKiller>()->frame = Time::frameCount() + frame;
        Ref<SceneObject> ref = v;
        Frames(int(frame), 1.0 / 55);
        EXPECT_FALSE(ref) << "frame " << frame;
        // Puts the clock back to zero as well as emptying the scene, so the second round reaches
        // 0.2 s at its own frame 11.
        World::Get().Reset();
    }
}

TEST_F(Destruction, OnDisableComesBeforeOnDestroyAndChildrenGoWithTheParent) {
    SceneObject* p = Make("P");
    SceneObject* c = Make("C", p);
    p->AddComponent<Recorder>();
    c->AddComponent<Recorder>();
    Ref<SceneObject> cref = c;
    Frames(1);
    Journal().clear();
    Destroy(p);
    Frames(1);
    EXPECT_FALSE(cref);
    EXPECT_LT(IndexOf("P.OnDisable"), IndexOf("P.OnDestroy"));
    EXPECT_LT(IndexOf("C.OnDisable"), IndexOf("C.OnDestroy"));
    EXPECT_EQ(CountOf("C.OnDestroy"), 1);
    EXPECT_EQ(CountOf("P.OnDestroy"), 1);
    EXPECT_EQ(World::Get().behaviourCount(), 0u);
}

TEST_F(Destruction, DestroyingAComponentLeavesItsObject) {
    SceneObject* o = Make("O");
    auto a = o->AddComponent<Recorder>();
    auto b = o->AddComponent<Recorder>();
    Ref<Recorder> ra = a;
    Frames(1);
    Journal().clear();
    Destroy(a);
    Frames(1);
    EXPECT_FALSE(ra);
    EXPECT_EQ(o->GetComponent<Recorder>(), b);
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
    // Both Recorders write as "O". Teardown follows the last LateUpdate of the frame, and the
    // single OnDestroy shows that b was spared.
    ASSERT_GE(Journal().size(), 3u);
    EXPECT_EQ(Journal()[Journal().size() - 3], "O.LateUpdate");
    EXPECT_EQ(Journal()[Journal().size() - 2], "O.OnDisable");
    EXPECT_EQ(Journal().back(), "O.OnDestroy");
    EXPECT_EQ(CountOf("O.OnDestroy"), 1);
    Frames(1);
    EXPECT_EQ(b->updates, 3);
}

TEST_F(Destruction, DestroyingAnInactiveObjectCallsOnDestroyOnlyOnWhatHadAwoken) {
    SceneObject* o = Make("O");
    SceneObject* never = Make("Never");
    never->SetActive(false);
    never->AddComponent<Recorder>();
    o->AddComponent<Recorder>();
    Frames(1);
    // OnDisable is written here and then cleared, so the destroy itself adds OnDestroy alone. The
    // other object was inactive when it got its Recorder, which therefore has no Awake to pair
    // with an OnDestroy.
    o->SetActive(false);
    Journal().clear();
    Destroy(o);
    Destroy(never);
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"O.OnDestroy"}));
}

TEST_F(Destruction, DestroyingTwiceOrAMissingObjectIsHarmless) {
    SceneObject* o = Make("O");
    o->AddComponent<Recorder>();
    Destroy(o);
    Destroy(o);
    Destroy(nullptr);
    Frames(2);
    EXPECT_EQ(CountOf("O.OnDestroy"), 1);
}

TEST_F(Destruction, TheTransformCannotBeDestroyed) {
    LogCapture log;
    SceneObject* o = Make("O");
    Ref<Transform> t = &o->transform();
    Destroy(&o->transform());
    Frames(1);
    EXPECT_TRUE(t);
    EXPECT_TRUE(log.Has("transform", LogType::Error));
}

TEST_F(Destruction, ObjectsMadeInOnDestroyDuringASceneSwapAreTornDownToo) {
    class Leaver : public Behaviour {
    public:
        // Adds an object in the middle of the teardown; had it outlived the swap, its Recorder
        // would write Debris.Update in the frames that follow.
        void OnDestroy() override { World::Get().CreateObject("Debris")->AddComponent<Recorder>(); }
    };
    Make("L")->AddComponent<Leaver>();
    Frames(1);
    World::Get().ReplaceActiveSceneNow(std::make_unique<Scene>("Next", 1, true));
    Frames(3);  // nothing of the old scene may be left in the frame loop
    EXPECT_EQ(World::Get().activeScene().name(), "Next");
    EXPECT_EQ(CountOf("Debris.Update"), 0);
}

TEST_F(Destruction, DestroyImmediateDuringUpdateSkipsTheVictimsRemainingHooks) {
    class Immediate : public Behaviour {
    public:
        Ref<SceneObject> victim;
        void Update() override {
            if (victim) World::Get().DestroyImmediate(victim.get());
        }
    };
    // K is made before V, so its Update runs first and V is gone before its own turn in the same
    // frame. In the second frame the empty Ref stops another call.
    auto killer = Make("K")->AddComponent<Immediate>();
    SceneObject* v = Make("V");
    v->AddComponent<Recorder>();
    killer->victim = v;
    Frames(2);
    EXPECT_EQ(CountOf("V.Update"), 0);
    EXPECT_EQ(CountOf("V.OnDestroy"), 1);
    EXPECT_FALSE(killer->victim);
}

}  // namespace
