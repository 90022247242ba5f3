/*
 * Steps the World by chosen frame times and checks the order of hooks within a frame, the number
 * of physics steps it contains and what the clocks read. A frame runs pending Starts, then its
 * physics steps, then Update and LateUpdate, each over the behaviours in creation order. Frame
 * time is capped, then scaled, and the result feeds both game time and an accumulator that
 * releases steps of 0.02 s. The parameterised suites hold tables of frame times with the outcome
 * expected for each.
 */
#include "engine/data/Reflect.h"
#include "tests/engine/scene/SceneFixture.h"

// The empty body registers Recorder with no serialized fields, so a copy of one starts with fresh
// counters. InstantiateTest.cpp also calls NgRegister_Recorder and has no NG_TYPE for Recorder of
// its own.
NG_TYPE(Recorder, Behaviour) {}

namespace {

class FrameOrder : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        NgRegister_Recorder();
    }
};

TEST_F(FrameOrder, CreationAwakesAndEnablesAtOnceAndStartComesBeforeTheFirstUpdate) {
    SceneObject* a = Make("A");
    a->AddComponent<Recorder>();
    EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable"}));

    // marks writes the lines without an object name, which show where the engine phases fall
    // between the behaviour hooks. It is added only after the creation lines have been checked.
    World::Get().AddSystem(&marks);
    Journal().clear();
    World::Get().Step(0.02);  // exactly one physics step
    EXPECT_EQ(Journal(), (Lines{"BeginFrame", "A.Start", "A.FixedUpdate", "FixedStep", "A.Update", "AnimationStep",
                                "A.LateUpdate", "Render", "EndFrame"}));

    Journal().clear();
    World::Get().Step(0.02);
    EXPECT_EQ(Journal(), (Lines{"BeginFrame", "A.FixedUpdate", "FixedStep", "A.Update", "AnimationStep", "A.LateUpdate",
                                "Render", "EndFrame"}));
}

TEST_F(FrameOrder, EveryHookOfAFrameRunsOverAllBehavioursBeforeTheNextHook) {
    Make("A")->AddComponent<Recorder>();
    Make("B")->AddComponent<Recorder>();
    Frames(1);
    Journal().clear();
    // The 1/60 s left over from Frames(1) plus 0.02 s makes 0.0367 s, enough for one physics step
    // but not two, so FixedUpdate appears once per object.
    World::Get().Step(0.02);
    EXPECT_EQ(Journal(), (Lines{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

// Creates "Spawned" (with a Recorder) from the hook named by `when`, once.
class Spawner : public Behaviour {
public:
    std::string when;
    bool done = false;
    // Each hook passes its own name and only the one equal to when gets through; done is set
    // before the object is created, so later frames add no second one.
    void Spawn(const char* hook) {
        if (done || when != hook) return;
        done = true;
        World::Get().CreateObject("Spawned")->AddComponent<Recorder>();
    }
    void Start() override { Spawn("Start"); }
    void FixedUpdate() override { Spawn("FixedUpdate"); }
    void Update() override { Spawn("Update"); }
    void LateUpdate() override { Spawn("LateUpdate"); }
};

struct SpawnCase {
    const char* hook;
    uint64_t startFrame;  // frame of the spawned object's Start; its first Update comes in the same frame
};

class SpawnDuringFrame : public FrameOrder, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnDuringFrame, SpawnedObjectStartsOnceBeforeItsFirstUpdate) {
    auto spawner = Make("Spawner")->AddComponent<Spawner>();
    spawner->when = GetParam().hook;
    std::vector<std::pair<std::string, uint64_t>> seen;
    for (int f = 0; f < 4; ++f) {
        // Lines beyond this mark were written by the coming Step, so they can be labelled with the
        // frame number read after it.
        size_t mark = Journal().size();
        World::Get().Step(0.02);
        for (size_t i = mark; i < Journal().size(); ++i) seen.push_back({Journal()[i], Time::frameCount()});
    }
    auto firstFrame = [&](const std::string& e) -> uint64_t {
        for (auto& [what, frame] : seen)
            if (what == e) return frame;
        // Frames count from 1, so 0 stands for "not seen" and cannot match an expected frame.
        return 0;
    };
    EXPECT_EQ(CountOf("Spawned.Awake"), 1);
    EXPECT_EQ(CountOf("Spawned.Start"), 1);
    EXPECT_EQ(firstFrame("Spawned.Start"), GetParam().startFrame);
    EXPECT_EQ(firstFrame("Spawned.Update"), GetParam().startFrame);
    EXPECT_EQ(firstFrame("Spawned.FixedUpdate"), GetParam().startFrame);
    EXPECT_LT(IndexOf("Spawned.Start"), IndexOf("Spawned.FixedUpdate"));
    EXPECT_LT(IndexOf("Spawned.Start"), IndexOf("Spawned.Update"));
    EXPECT_LT(IndexOf("Spawned.Start"), IndexOf("Spawned.LateUpdate"));
}

// An object spawned in Start still joins the Starts of frame 1, ahead of that frame's physics. The
// other three hooks run after the Starts are done, so their objects wait for frame 2. Frames of
// 0.02 s put a physics step in each, which the FixedUpdate check relies on.
INSTANTIATE_TEST_SUITE_P(Hooks, SpawnDuringFrame,
                         ::testing::Values(SpawnCase{"Start", 1}, SpawnCase{"FixedUpdate", 2}, SpawnCase{"Update", 2},
                                           SpawnCase{"LateUpdate", 2}),
                         [](const auto& info) { return std::string(info.param.hook); });

struct FixedCase {
    const char* name;
    double frame;
    // Expected step count of each frame in turn; its length also sets how many frames the test
    // runs.
    std::vector<int> stepsPerFrame;
};

class FixedSteps : public FrameOrder, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, PhysicsStepsFollowTheAccumulator) {
    auto r = Make("A")->AddComponent<Recorder>();
    std::vector<int> steps;
    for (size_t i = 0; i < GetParam().stepsPerFrame.size(); ++i) {
        int before = r->fixedUpdates;
        World::Get().Step(GetParam().frame);
        steps.push_back(r->fixedUpdates - before);
    }
    EXPECT_EQ(steps, GetParam().stepsPerFrame);
}

// With 1/60 s frames the accumulator reads 0.0167 (no step), then 0.0333 (one step, 0.0133 left),
// and the remainder shrinks until frame 6 lands on 0.02 and empties it, so frame 7 has no step.
// Rounding must not cost the step at such exact landings. The capped case goes 0.333 (16 steps,
// 0.013 left), 0.346 (17, 0.006 left), 0.339 (16).
INSTANTIATE_TEST_SUITE_P(
    FrameTimes, FixedSteps,
    ::testing::Values(FixedCase{"Sixtieth", 1.0 / 60, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
                      FixedCase{"Thirtieth", 1.0 / 30, {1, 2, 2, 1, 2, 2}},
                      FixedCase{"ExactStep", 0.02, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      FixedCase{"HalfStep", 0.01, {0, 1, 0, 1, 0, 1}},
                      // A long frame counts as 0.333 s: 16 steps, and the remainder carries over.
                      FixedCase{"CappedFrame", 0.5, {16, 17, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeltaCase {
    const char* name;
    double frame;
    float timeScale;
    float deltaTime;
};

class FrameDelta : public FrameOrder, public ::testing::WithParamInterface<DeltaCase> {};

TEST_P(FrameDelta, DeltaTimeIsTheCappedFrameTimesTheTimeScale) {
    auto r = Make("A")->AddComponent<Recorder>();
    Time::SetTimeScale(GetParam().timeScale);
    World::Get().Step(GetParam().frame);
    EXPECT_FLOAT_EQ(r->delta, GetParam().deltaTime);
    // The clock starts at zero, so after one frame the game time equals that frame's delta.
    EXPECT_NEAR(Time::time(), GetParam().deltaTime, 1e-6);
}

// The order of cap and scale shows in the 1.0 s frame at scale 2: capped first it gives 0.333 * 2
// = 0.666, whereas scaling first would leave 0.333.
INSTANTIATE_TEST_SUITE_P(FrameTimes, FrameDelta,
                         ::testing::Values(DeltaCase{"Normal", 1.0 / 60, 1, 1.0f / 60},
                                           DeltaCase{"SlowMotion", 0.1, 0.5f, 0.05f},
                                           DeltaCase{"LongFrameCapped", 1.0, 1, 0.333f},
                                           DeltaCase{"LongFrameCappedThenScaled", 1.0, 2, 0.666f},
                                           DeltaCase{"Paused", 0.5, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameOrder, TimeScaleZeroFreezesGameTimeButUpdatesAndRealTimeGoOn) {
    auto r = Make("A")->AddComponent<Recorder>();
    // Six frames make 0.1 s, exactly five steps, so the accumulator is empty when the pause
    // begins.
    Frames(6);
    int fixedBefore = r->fixedUpdates;
    double timeBefore = Time::time();
    double realBefore = Time::unscaledTime();

    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(r->fixedUpdates, fixedBefore);
    EXPECT_EQ(r->updates, 66);
    EXPECT_EQ(r->delta, 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
    EXPECT_EQ(Time::time(), timeBefore);
    EXPECT_NEAR(Time::unscaledTime() - realBefore, 1.0, 1e-5);
    EXPECT_EQ(Time::frameCount(), 66u);

    Time::SetTimeScale(1);
    Frames(6);
    // Again 0.1 s and five steps. Had the paused second been stored up, about fifty more would run
    // here.
    EXPECT_EQ(r->fixedUpdates, fixedBefore + 5);
}

// Reads the clock from inside the physics step.
class FixedClock : public Behaviour {
public:
    // Negative start values cannot be mistaken for a clock reading if no physics step ever ran.
    float delta = -1;
    double time = -1, fixedTime = -1;
    bool inStep = false;
    void FixedUpdate() override {
        delta = Time::deltaTime();
        time = Time::time();
        fixedTime = Time::fixedTime();
        inStep = Time::inFixedTimeStep();
    }
};

TEST_F(FrameOrder, InsideFixedUpdateTheFrameTimeIsThePhysicsStep) {
    auto clock = Make("A")->AddComponent<FixedClock>();
    auto r = clock->gameObject().AddComponent<Recorder>();
    Time::SetTimeScale(0.5f);
    // Ten frames of 1/30 s at half speed make 0.167 s of game time: eight steps, so the last one
    // reads 0.16 s.
    Frames(10, 1.0 / 30);
    ASSERT_GT(r->fixedUpdates, 0);
    EXPECT_FLOAT_EQ(clock->delta, 0.02f);
    EXPECT_TRUE(clock->inStep);
    EXPECT_DOUBLE_EQ(clock->time, clock->fixedTime);
    EXPECT_NEAR(clock->fixedTime, 0.02 * r->fixedUpdates, 1e-6);
    // The Recorder's delta is the scaled frame time, 0.0167 s, not the 0.02 s seen inside the
    // step: the frame's clock returns once physics is done.
    EXPECT_FLOAT_EQ(r->delta, 0.5f / 30);
    EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST_F(FrameOrder, ResetClearsTheClockAndTheScene) {
    Make("A")->AddComponent<Recorder>();
    Time::SetTimeScale(0.25f);
    Frames(10);
    World::Get().Reset();
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(World::Get().activeScene().roots().empty());
    EXPECT_EQ(World::Get().behaviourCount(), 0u);
    // Reset ends objects through their normal hooks and leaves the journal alone, so the OnDestroy
    // line can still be counted.
    EXPECT_EQ(CountOf("A.OnDestroy"), 1);
}

}  // namespace
