/*
 * Checks calls that a behaviour schedules by method name, to run once or repeatedly after a delay
 * in game time. The test component counts its calls, and its method names are registered in the
 * fixture before a call is scheduled. At 60 frames a second a delay maps to a frame number, such
 * as 0.5 s to frame 30, and the tests step up to that frame or past it.
 */
#include "engine/data/Reflect.h"
#include "tests/engine/scene/SceneFixture.h"

namespace {

class Bell : public Behaviour {
public:
    int rings = 0, chimes = 0;
    std::vector<uint64_t> ringFrames;
    // Static so that it can be read after the bells are destroyed. It carries over between tests,
    // so a test that reads it sets it to 0 first.
    static inline int allRings = 0;
    void Ring() {
        ++rings;
        ++allRings;
        ringFrames.push_back(Time::frameCount());
    }
    void Chime() { ++chimes; }
    // Re-arms itself, as a designer's blinking light does.
    void Again() {
        ++chimes;
        if (chimes < 3) Invoke("Again", 0.5f);
    }
    void Silence() { CancelInvoke(); }
};

}  // namespace

// Invoke finds a method by the string given here, so a name that is not listed logs an error
// instead of being scheduled. The unnamed namespace is closed before this block and opened again
// after it.
NG_TYPE(Bell, Behaviour) {
    t.Method("Ring", &Bell::Ring);
    t.Method("Chime", &Bell::Chime);
    t.Method("Again", &Bell::Again);
    t.Method("Silence", &Bell::Silence);
}

namespace {

class Invokes : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        NgRegister_Bell();
        bell = Make("Bell")->AddComponent<Bell>();
    }
    Bell* bell = nullptr;
};

TEST_F(Invokes, ANamedCallRunsOnceAfterItsDelayInGameTime) {
    bell->Invoke("Ring", 1.0f);
    EXPECT_TRUE(bell->IsInvoking());
    EXPECT_TRUE(bell->IsInvoking("Ring"));
    EXPECT_FALSE(bell->IsInvoking("Chime"));
    Frames(59);
    EXPECT_EQ(bell->rings, 0);
    Frames(1);
    EXPECT_EQ(bell->rings, 1);
    EXPECT_FALSE(bell->IsInvoking());
    Frames(120);
    EXPECT_EQ(bell->rings, 1);
}

// At 100 frames a second the float frame times sum to a hair under each round second.
TEST_F(Invokes, ACallIsNotLateByAFrameForARoundingError) {
    bell->Invoke("Ring", 0.5f);
    bell->InvokeRepeating("Chime", 0.25f, 0.25f);
    Frames(49, 0.01);
    EXPECT_EQ(bell->rings, 0);
    EXPECT_EQ(bell->chimes, 1);
    Frames(1, 0.01);
    EXPECT_EQ(bell->ringFrames, (std::vector<uint64_t>{50}));
    EXPECT_EQ(bell->chimes, 2);
}

TEST_F(Invokes, ARepeatingCallRunsAtItsRateUntilCancelled) {
    bell->InvokeRepeating("Ring", 0.5f, 0.25f);
    Frames(60);
    // 0.5 s is 30 frames, and 0.25 s is 15 more each time.
    EXPECT_EQ(bell->ringFrames, (std::vector<uint64_t>{30, 45, 60}));
    EXPECT_TRUE(bell->IsInvoking("Ring"));
    bell->CancelInvoke("Ring");
    EXPECT_FALSE(bell->IsInvoking());
    Frames(60);
    EXPECT_EQ(bell->rings, 3);
}

TEST_F(Invokes, CancelInvokeWithoutANameCancelsEveryPendingCall) {
    auto other = Make("Other")->AddComponent<Bell>();
    bell->Invoke("Ring", 0.1f);
    bell->InvokeRepeating("Chime", 0.1f, 0.1f);
    other->Invoke("Ring", 0.1f);
    bell->CancelInvoke();
    EXPECT_FALSE(bell->IsInvoking());
    EXPECT_TRUE(other->IsInvoking());
    Frames(30);
    EXPECT_EQ(bell->rings + bell->chimes, 0);
    EXPECT_EQ(other->rings, 1);
}

TEST_F(Invokes, CancellingByNameLeavesTheOthers) {
    bell->Invoke("Ring", 0.1f);
    bell->Invoke("Chime", 0.1f);
    bell->CancelInvoke("Ring");
    EXPECT_TRUE(bell->IsInvoking());
    EXPECT_FALSE(bell->IsInvoking("Ring"));
    Frames(10);
    EXPECT_EQ(bell->rings, 0);
    EXPECT_EQ(bell->chimes, 1);
}

TEST_F(Invokes, PendingCallsStandStillWhileTimeIsPaused) {
    bell->Invoke("Ring", 0.5f);
    Frames(15);
    Time::SetTimeScale(0);
    Frames(300);
    EXPECT_EQ(bell->rings, 0);
    Time::SetTimeScale(1);
    // 15 frames before the pause and 15 after it make the half second; the 300 in between add
    // nothing.
    Frames(14);
    EXPECT_EQ(bell->rings, 0);
    Frames(1);
    EXPECT_EQ(bell->rings, 1);
}

TEST_F(Invokes, AnUnknownMethodLogsAnErrorAndDoesNothing) {
    LogCapture log;
    bell->Invoke("Rnig", 0.1f);
    bell->InvokeRepeating("Rnig", 0.1f, 0.1f);
    EXPECT_FALSE(bell->IsInvoking());
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_TRUE(log.Has("Bell", LogType::Error));
    EXPECT_TRUE(log.Has("Rnig", LogType::Error));
    Frames(30);
    EXPECT_EQ(bell->rings + bell->chimes, 0);
}

TEST_F(Invokes, ACallMadeFromACalledMethodWaitsItsOwnDelay) {
    // A delay of 0 waits for the next frame. That call re-arms in frame 1, so the next is due in
    // frame 31 and the last in frame 61, where the third chime does not re-arm.
    bell->Invoke("Again", 0);
    Frames(1);
    EXPECT_EQ(bell->chimes, 1);
    Frames(29);
    EXPECT_EQ(bell->chimes, 1);
    Frames(1);
    EXPECT_EQ(bell->chimes, 2);
    Frames(60);
    EXPECT_EQ(bell->chimes, 3);
    EXPECT_FALSE(bell->IsInvoking());
}

TEST_F(Invokes, ACalledMethodMayCancelTheOtherPendingCalls) {
    // Ring and the second chime fall due in frame 6 together with Silence, which was asked for
    // first and cancels them before they run. The one chime counted is that of frame 3.
    bell->Invoke("Silence", 0.1f);
    bell->Invoke("Ring", 0.1f);
    bell->InvokeRepeating("Chime", 0.05f, 0.05f);
    Frames(12);
    EXPECT_EQ(bell->rings, 0);
    EXPECT_EQ(bell->chimes, 1);
    EXPECT_FALSE(bell->IsInvoking());
}

TEST_F(Invokes, CallsOfADestroyedBehaviourAreDropped) {
    Bell::allRings = 0;
    bell->Invoke("Ring", 0.1f);
    auto other = Make("Other")->AddComponent<Bell>();
    other->InvokeRepeating("Ring", 0, 0.05f);
    // A destroyed bell still gets the calls due in the next frame, so the ring without delay
    // sounds once; this bell's ring, due in frame 6, is dropped.
    Destroy(&bell->gameObject());
    Destroy(other);
    Frames(30);
    EXPECT_EQ(Bell::allRings, 1);  // the one due in the frame of the Destroy
}

}  // namespace
